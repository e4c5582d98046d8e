#pragma once

#include "app_user.h"
#include "auth_failure.h"
#include "localisation/localisation.h"
#include "state/async_value.h"
#include "state/provider_container.h"
#include "state/widget_ref.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

class QToolButton;

namespace quorvantis::framework {
class AppButton;
class PlainLabel;
class TextField;
} // namespace quorvantis::framework

namespace quorvantis::auth {

// The screen of a visitor who is not signed in: sign-in with e-mail and password, quick login when the
// machine can verify its user and credentials are stored, the password reset, sign-up, the public
// verifier and the version. It follows the auth controller: a second-factor challenge opens the
// verification screen, any other failure a snack bar. It never leaves by itself after a sign-in: the
// screen that shows it replaces it.
class LoginScreen : public QWidget {
    Q_OBJECT

public:
    explicit LoginScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    // "v" + version + " (" + build number + ")" of a "version+build" text; throws when either is missing.
    static QString versionLabelOf(const QString& version);

    bool biometricAvailable() const { return m_biometricAvailable; }
    bool hasStoredEmail() const { return m_hasStoredEmail; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    using ControllerState = framework::state::AsyncValue<std::optional<AppUser>>;

    QWidget* buildSignInCard();
    QWidget* buildQuickLogin();
    QWidget* buildPublicToolsCard();

    QCoro::Task<> refreshQuickLogin();
    void loadAppVersion();
    void signIn();
    void quickLogin();
    QCoro::Task<> openForgotPassword();
    void push(QWidget* page);
    void onControllerState(const ControllerState& state);
    void onError(const std::exception_ptr& error);
    void openChallenge(const AuthFailure& challenge);
    bool coveredByAnotherScreen() const;
    void refresh();

    framework::state::ProviderContainer& m_container;
    framework::state::WidgetRef m_ref;
    const framework::Localisation& m_localisation;

    framework::TextField* m_email = nullptr;
    framework::TextField* m_password = nullptr;
    framework::AppButton* m_signIn = nullptr;
    QWidget* m_quickLoginBlock = nullptr;
    QToolButton* m_quickLogin = nullptr;
    framework::PlainLabel* m_version = nullptr;

    bool m_loading = false;
    bool m_biometricAvailable = false;
    bool m_hasStoredEmail = false;
    QString m_versionLabel;
};

} // namespace quorvantis::auth
