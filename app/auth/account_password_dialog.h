#pragma once

#include <QDialog>
#include <QString>

namespace quorvantis::framework {
class Localisation;
class TextField;
} // namespace quorvantis::framework

namespace quorvantis::auth {

// Asks the signed-in person for the account's password where the machine's own verification is missing
// or did not pass. It only collects the text; the caller checks it with the hosted authentication.
class AccountPasswordDialog : public QDialog {
    Q_OBJECT

public:
    // textKey: the explanation above the field, with the account's e-mail as "email".
    AccountPasswordDialog(const framework::Localisation& localisation, const QString& email,
                          const char* textKey, QWidget* parent = nullptr);

    QString password() const;

private:
    framework::TextField* m_password;
};

} // namespace quorvantis::auth
