#pragma once

#include <QFrame>
#include <QString>
#include <optional>

class QLabel;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::proofs {

// A long value of a proof in a bordered card: its label, a copy button and, for a value with a public
// page, a link button that copies the page's address (it never opens a browser); the value below in a
// monospace face on at most two lines. Named objectName, its parts objectName + "Value", "Copy" and
// "Link".
class CopyableFieldRow : public QFrame {
    Q_OBJECT

public:
    CopyableFieldRow(const framework::Localisation& localisation, const QString& objectName,
                     const QString& label, const QString& value, const std::optional<QString>& link,
                     QWidget* parent = nullptr);

    // The text shown in place of the value, before cutting.
    QString shownValue() const { return m_shown; }

signals:
    void copyRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void cut();

    QLabel* m_value;
    QString m_shown;
};

} // namespace quorvantis::proofs
