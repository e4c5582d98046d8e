#pragma once

#include <QCoroTask>
#include <QFrame>
#include <QString>

class QTextEdit;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::proofs {

// The full text of a failed certificate generation in a selectable box that scrolls past 250 px, with a
// button that copies it; in the middle of the window, closed by its button or a tap outside.
class ErrorDetailsDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int kMaxBoxHeight = 250;

    ErrorDetailsDialog(const framework::Localisation& localisation, const QString& error,
                       QWidget* parent = nullptr);

    // What the box shows and the copy button copies: the error inside its explaining sentence.
    const QString& detailsText() const { return m_details; }

    // Completes when the dialog closes.
    static QCoro::Task<> show(QWidget& host, const framework::Localisation& localisation, QString error);

private:
    QString m_details;
    QTextEdit* m_box;
};

} // namespace quorvantis::proofs
