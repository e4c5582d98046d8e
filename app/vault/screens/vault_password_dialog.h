#pragma once

#include <QDialog>
#include <QString>

namespace quorvantis::framework {
class Localisation;
class TextField;
} // namespace quorvantis::framework

namespace quorvantis::vault {

// Asks the signed-in person for the account's password where the machine offers no verification of its
// own. It only collects the text; the caller checks it with the hosted authentication.
class VaultPasswordDialog : public QDialog {
    Q_OBJECT

public:
    VaultPasswordDialog(const framework::Localisation& localisation, const QString& email,
                        QWidget* parent = nullptr);

    QString password() const;

private:
    framework::TextField* m_password;
};

} // namespace quorvantis::vault
