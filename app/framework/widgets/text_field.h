#pragma once

#include <QLineEdit>
#include <QWidget>

class QToolButton;

namespace quorvantis::framework {

// A text field; a masked one (passwords, codes) has a button inside it that shows or hides what was typed.
// The field is named objectName, its button objectName + "Reveal".
class TextField : public QWidget {
    Q_OBJECT

public:
    TextField(const QString& objectName, const QString& placeholder, bool masked = false,
              QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QToolButton* revealButton() const { return m_reveal; }
    QString text() const { return m_edit->text(); }
    bool isMasked() const { return m_edit->echoMode() == QLineEdit::Password; }
    void setMasked(bool masked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QToolButton* m_reveal = nullptr;
};

} // namespace quorvantis::framework
