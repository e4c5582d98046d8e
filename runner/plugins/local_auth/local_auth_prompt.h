#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvantis::runner {

class SecretBuffer;

// The plugin's own prompt for the session password, modal over the window in front: the reason the
// module gives, the user's login name, the password field, and between attempts what went wrong. It
// only collects the text; PAM checks it.
class LocalAuthPrompt : public QDialog {
    Q_OBJECT

public:
    // The module sends these in the interface's language; French where it sends none.
    struct Texts {
        QString title = QStringLiteral("Vérification de l'utilisateur");
        QString user = QStringLiteral("Utilisateur de la session");
        QString password = QStringLiteral("Mot de passe de session");
        QString cancel = QStringLiteral("Annuler");
        QString confirm = QStringLiteral("Déverrouiller");
        QString failure = QStringLiteral("Mot de passe incorrect. Réessayez.");
    };

    LocalAuthPrompt(const QString& reason, const QString& user, const Texts& texts,
                    QWidget* parent = nullptr);

    // Ready for a password: the field empty and enabled, with the failure line when one came before.
    void askAgain(bool afterFailure);
    // Moves the typed password into the buffer and empties the field; false when it does not fit.
    bool takePassword(SecretBuffer& secret);

signals:
    void submitted();
    void cancelled();

protected:
    void reject() override;

private:
    void setWaiting(bool waiting);

    QLineEdit* m_password;
    QLabel* m_failure;
    QPushButton* m_confirm;
};

} // namespace quorvantis::runner
