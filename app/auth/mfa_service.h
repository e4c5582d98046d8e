#pragma once

#include "errors/app_exception.h"
#include "hosted/hosted_auth.h"
#include "hosted/hosted_service_error.h"
#include "hosted/hosted_user.h"
#include "localisation/localisation.h"
#include "network/http_client.h"
#include "shell/backend/backend_access.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::auth {

// The SMS second factor. At sign-in it asks the service's backend to send the code and checks it there,
// then signs in with the custom token the backend answers; at enrolment it makes a new phone the
// signed-in user's second factor through the hosted authentication. Nothing carries over between calls.
class MfaService {
public:
    struct Dependencies {
        framework::HostedAuth* auth = nullptr;
        framework::HttpClient* http = nullptr;
        shell::BackendAccess* backend = nullptr;
        // The value of VEK_BACKEND_URL, nothing when ".env" has none.
        std::optional<QString> configuredOrigin;
        const framework::Localisation* localisation = nullptr;
    };
    using Log = std::function<void(const QString&)>;
    using CodeSent = std::function<void(const QString& verificationId)>;
    using LoginError = std::function<void(const framework::AppException& error)>;
    using EnrollmentError = std::function<void(const framework::HostedServiceError& error)>;

    MfaService(Dependencies dependencies, Log log);

    // Calls exactly one of the callbacks; never throws. mfaSession is the challenge's pending credential.
    QCoro::Task<> sendVerificationCodeForLoginREST(QString mfaEnrollmentId, QString mfaSession,
                                                   std::optional<QString> phoneNumber, CodeSent onCodeSent,
                                                   LoginError onError);
    // The user signed in with the backend's custom token; every failure is thrown.
    QCoro::Task<framework::HostedUser> solveMfaChallengeREST(QString mfaPendingCredential, QString smsCode,
                                                             QString verificationId);
    // phoneNumber is "+" + dialling code + national number. Throws only when nobody is signed in.
    QCoro::Task<> sendVerificationCodeForEnrollment(QString phoneNumber, CodeSent onCodeSent,
                                                    EnrollmentError onError);
    // Completes once the phone is the user's second factor; every failure is thrown.
    QCoro::Task<> verifyEnrollmentCode(QString smsCode, QString verificationId);

private:
    // POSTs body to the backend and gives the reply object of a 200; any other status throws the reply's
    // "error", else the text of refusalKey.
    QCoro::Task<nlohmann::ordered_json> callBackend(QString path, nlohmann::ordered_json body,
                                                    const char* refusalKey);
    QCoro::Task<QString> requestLoginCode(QString mfaEnrollmentId, QString mfaSession,
                                          std::optional<QString> phoneNumber);
    // The verification id of the SMS sent to the phone; nothing when nobody is signed in.
    QCoro::Task<std::optional<QString>> startEnrollment(QString phoneNumber);
    QString replyError(const nlohmann::ordered_json& reply, const char* fallbackKey) const;

    Dependencies m_deps;
    Log m_log;
};

} // namespace quorvantis::auth
