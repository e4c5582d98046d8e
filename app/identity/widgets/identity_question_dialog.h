#pragma once

#include <QDialog>
#include <QString>

namespace quorvantis::identity {

// A question with two answers: a text button (secondary) and a filled one (primary), the primary in
// the warning red when it is destructive. Closes with primaryAnswer, secondaryAnswer, or Rejected when
// dismissed. Its buttons are named objectName + "Secondary" and objectName + "Primary".
class IdentityQuestionDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int primaryAnswer = QDialog::Accepted;
    static constexpr int secondaryAnswer = 2;

    struct Texts {
        QString title;
        QString body;
        QString secondary;
        QString primary;
    };

    IdentityQuestionDialog(const QString& objectName, const Texts& texts, bool destructive,
                           QWidget* parent = nullptr);
};

} // namespace quorvantis::identity
