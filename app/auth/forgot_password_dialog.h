#pragma once

#include "localisation/localisation.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QDialog>

namespace quorvantis::framework {
class TextField;
}

namespace quorvantis::auth {

// Asks for an e-mail address and has the hosted authentication send its password-reset mail there through
// the auth controller. It closes when the request completes, with a confirmation over parent's window only
// after a success: a failure is the controller's error, which the login screen shows.
class ForgotPasswordDialog : public QDialog {
    Q_OBJECT

public:
    ForgotPasswordDialog(framework::state::ProviderContainer& container, QWidget* parent);

private:
    QCoro::Task<> send();

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    framework::TextField* m_email;
};

} // namespace quorvantis::auth
