#pragma once

#include "auth_failure.h"
#include "hosted/hosted_auth.h"
#include "hosted/hosted_user.h"
#include "localisation/localisation.h"
#include "network/http_client.h"
#include "shell/backend/backend_access.h"
#include "shell/either.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <variant>

namespace quorvantis::auth {

using SignInResult = shell::Either<AuthFailure, framework::HostedUser>;
using ResetResult = shell::Either<QString, std::monostate>;

// Signs users in through the service's backend (a custom token, or a second-factor challenge), creates
// accounts, asks for password-reset e-mails and signs out, against the hosted authentication. After each
// sign-in or sign-up the new session is announced to the backend in the background.
class AuthRepository {
public:
    using Log = std::function<void(const QString&)>;

    // origin: the service's API origin without a trailing "/"; log: where the diagnostic lines go.
    AuthRepository(framework::HostedAuth& hostedAuth, shell::BackendAccess& backend, QString origin,
                   const framework::Localisation& localisation, Log log);

    // The value of "X-App-Platform" that this build sends.
    static QString platformName();

    // Never throws: every failure is a Left with a message for the user.
    QCoro::Task<SignInResult> signInWithEmailAndPassword(QString email, QString password);
    QCoro::Task<SignInResult> signUp(QString email, QString password);
    QCoro::Task<ResetResult> resetPassword(QString email);
    // The hosted sign-out's failure reaches the caller.
    QCoro::Task<> signOut();

private:
    QCoro::Task<SignInResult> loginThroughBackend(const QString& email, const QString& password);
    QCoro::Task<SignInResult> signInWithCustomToken(const QString& customToken);
    // Starts the announcement of the session at "/auth/verify" and returns at once; never fails.
    void relaySessionToBackend(const framework::HostedUser& user);
    AuthFailure unexpected(const std::exception& error) const;

    framework::HostedAuth& m_hostedAuth;
    shell::BackendAccess& m_backend;
    QString m_origin;
    const framework::Localisation& m_localisation;
    Log m_log;
    std::shared_ptr<framework::HttpClient> m_http;
};

} // namespace quorvantis::auth
