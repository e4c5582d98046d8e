#pragma once

#include "app_user.h"
#include "auth_repository.h"
#include "state/async_notifier.h"

#include <QCoroTask>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace quorvantis::auth {

// What screens sign in, sign up, reset a password and sign out through. Its state is the outcome of the
// last operation: loading, the signed-in user (or none), or the error to show; every operation ends in
// data or error, never in loading.
class AuthController : public framework::state::AsyncNotifier<std::optional<AppUser>> {
public:
    using Log = std::function<void(const QString&)>;

    // The quick-login credentials in secure storage.
    static constexpr char kEmailEntry[] = "email";
    static constexpr char kPasswordEntry[] = "password";

    explicit AuthController(Log log);

    QCoro::Task<> signInWithEmail(QString email, QString password);
    QCoro::Task<> signInWithBiometrics();
    QCoro::Task<> signUp(QString email, QString password);
    QCoro::Task<> resetPassword(QString email);
    void setSignedInUser(AppUser user);
    // Ends the session whatever fails on the way: the hosted sign-out is attempted, both credentials and the
    // cached ID token are deleted, and the session is locked; the first failure becomes the error state.
    QCoro::Task<> signOut();

protected:
    QCoro::Task<std::optional<AppUser>> build() override;

private:
    QCoro::Task<> quickLogin();
    // The outcome of a sign-in or sign-up that needs nothing more than unlocking the session.
    void settleSignIn(const SignInResult& result);
    void setLoading();
    void setUser(std::optional<AppUser> user);
    void setError(std::exception_ptr error);
    void setUnlocked(bool unlocked);

    Log m_log;
};

} // namespace quorvantis::auth
