/*
 * Carries out the SMS second factor for two situations that share no transport. At sign-in, asking
 * for a code and checking it both go through callBackend, which posts JSON and turns a refusal
 * into an exception; the custom token in the second reply is then exchanged for a user. At
 * enrolment the hosted authentication is called directly and the backend is not involved. In both
 * cases the sending half yields a verification id that the caller has to keep and hand to the
 * checking half. The sending methods report through callbacks, while the checking methods throw.
 */
#include "mfa_service.h"

#include "backend_post.h"
#include "errors/error_text_form.h"
#include "errors/format_error.h"
#include "errors/type_error.h"
#include "localisation/translation_key.h"
#include "network/http_request.h"
#include "shell/startup/stack_trace.h"

#include <QUrl>

namespace quorvantis::auth {

using framework::AppException;
using framework::HostedServiceError;
using framework::HostedUser;
using framework::HttpResponse;
using nlohmann::ordered_json;

namespace {

// An array, a number or a bare text is valid JSON but is refused here, so that callers can treat
// the reply as a set of named fields.
ordered_json replyObject(const HttpResponse& response) {
    ordered_json reply = response.json();
    if (!reply.is_object()) {
        throw framework::FormatError(
            QStringLiteral("Réponse du serveur invalide : un objet JSON était attendu."));
    }
    return reply;
}

// The value must hold a text, since get<std::string>() throws for any other JSON type; callers
// test is_string() first.
QString jsonText(const ordered_json& value) {
    return QString::fromStdString(value.get<std::string>());
}

// "mfaPendingCredential" wins unless it is absent or null; a value that is not a text counts as empty.
QString verificationIdOf(const ordered_json& reply) {
    // The first key that is present and not null ends the search. {"mfaPendingCredential": null,
    // "verificationId": "abc"} gives "abc", but {"mfaPendingCredential": 7, "verificationId":
    // "abc"} gives an empty text, because the 7 already stops the loop.
    for (const char* key : {"mfaPendingCredential", "verificationId"}) {
        const auto found = reply.find(key);
        if (found == reply.end() || found->is_null()) {
            continue;
        }
        return found->is_string() ? jsonText(*found) : QString();
    }
    return {};
}

ordered_json loginCodeBody(const QString& mfaEnrollmentId, const QString& mfaSession,
                           const std::optional<QString>& phoneNumber) {
    ordered_json body;
    body["type"] = "login";
    body["mfaSession"] = mfaSession.toStdString();
    body["mfaEnrollmentId"] = mfaEnrollmentId.toStdString();
    // A missing number is sent as an empty text, so the field is present in every login request.
    body["phoneNumber"] = phoneNumber.value_or(QString()).toStdString();
    return body;
}

ordered_json verifyCodeBody(const QString& mfaPendingCredential, const QString& verificationId,
                            const QString& smsCode) {
    ordered_json body;
    body["mfaPendingCredential"] = mfaPendingCredential.toStdString();
    body["verificationId"] = verificationId.toStdString();
    body["smsCode"] = smsCode.toStdString();
    return body;
}

// A client without the phone enrolment answers "not implemented": that is no refusal of the service.
bool isMissingFacility(const HostedServiceError& error) {
    return error.code() == QLatin1String("not-implemented");
}

// Folds any exception into the one type that EnrollmentError accepts. The code becomes
// "backend-error" and the original text is kept as the message.
HostedServiceError backendError(const std::exception& error) {
    return HostedServiceError(QStringLiteral("backend-error"), framework::errorTextForm(error));
}

} // namespace

// The pointers in the dependencies are borrowed and have to outlive the service. The log must hold
// a callable, because calling an empty std::function throws.
MfaService::MfaService(Dependencies dependencies, Log log)
    : m_deps(std::move(dependencies))
    , m_log(std::move(log)) {}

// Picks the text to show for a refusal. An absent, null or empty "error" falls back to the
// translated key, a text is used as it stands, and anything else is shown as its JSON: {"error":
// {"code": 5}} gives {"code":5}.
QString MfaService::replyError(const ordered_json& reply, const char* fallbackKey) const {
    const auto error = reply.find("error");
    if (error == reply.end() || error->is_null() ||
        (error->is_string() && error->get<std::string>().empty())) {
        return m_deps.localisation->tr(fallbackKey);
    }
    return error->is_string() ? jsonText(*error) : QString::fromStdString(error->dump());
}

// path and body are taken by value so that the coroutine's frame owns them across the awaits.
// refusalKey is only a pointer, so the characters behind it must stay alive until the reply has
// been examined.
QCoro::Task<ordered_json> MfaService::callBackend(QString path, ordered_json body, const char* refusalKey) {
    const std::optional<QString> appCheck = co_await m_deps.backend->getAppCheckToken();
    const QString origin = shell::BackendAccess::normaliseOrigin(m_deps.configuredOrigin);
    m_log(QStringLiteral("[MFA_SERVICE] Appel backend %1 (Bypass REST).").arg(path));
    const HttpResponse response = co_await m_deps.http->send(backendPost(origin + path, body, appCheck));
    m_log(QStringLiteral("[MFA_SERVICE] Réponse %1 obtenue: Status=%2").arg(path).arg(response.statusCode));
    // Parsed before the status is looked at, because a refusal carries its reason in the same
    // object. A reply that is not an object therefore ends as a FormatError whatever its status.
    ordered_json reply = replyObject(response);
    // Only 200 counts as success; a 201 or 204 would be reported as a refusal too.
    if (response.statusCode != 200) {
        throw AppException(replyError(reply, refusalKey));
    }
    co_return reply;
}

QCoro::Task<QString> MfaService::requestLoginCode(QString mfaEnrollmentId, QString mfaSession,
                                                  std::optional<QString> phoneNumber) {
    const ordered_json body = loginCodeBody(mfaEnrollmentId, mfaSession, phoneNumber);
    const ordered_json reply =
        co_await callBackend(QStringLiteral("/auth/request-sms"), body,
                             framework::translationKey("ui.mfa_service.echec_de_la_demande_d"));
    const QString verificationId = verificationIdOf(reply);
    // A 200 alone is not enough: without an id the code could not be checked later, so an empty
    // one is treated as a failed request.
    if (verificationId.isEmpty()) {
        throw AppException(m_deps.localisation->tr("ui.mfa_service.verificationid_manquant_dans_la_reponse"));
    }
    // Only the id's length is ever logged.
    m_log(QStringLiteral("[MFA_SERVICE] SMS envoyé avec succès. verificationId longueur=") +
          QString::number(verificationId.size()));
    co_return verificationId;
}

QCoro::Task<> MfaService::sendVerificationCodeForLoginREST(QString mfaEnrollmentId, QString mfaSession,
                                                           std::optional<QString> phoneNumber,
                                                           CodeSent onCodeSent, LoginError onError) {
    m_log(QStringLiteral("[MFA_SERVICE] sendVerificationCodeForLoginREST: Début."));
    QString verificationId;
    std::optional<AppException> failure;
    try {
        verificationId = co_await requestLoginCode(mfaEnrollmentId, mfaSession, phoneNumber);
    } catch (const std::exception& error) {
        // Whatever type was thrown, only its text goes on, so onError receives an AppException for
        // a refusal, a malformed reply or a network failure alike.
        const QString text = framework::errorTextForm(error);
        m_log(QStringLiteral("[MFA_SERVICE] EXCEPTION sendVerificationCodeForLoginREST: ") + text +
              QLatin1Char('\n') + shell::currentStackTrace());
        failure.emplace(text);
    }
    // The callbacks run outside the catch, so exactly one of them is ever called.
    if (failure) {
        onError(*failure);
        co_return;
    }
    onCodeSent(verificationId);
}

QCoro::Task<HostedUser> MfaService::solveMfaChallengeREST(QString mfaPendingCredential, QString smsCode,
                                                          QString verificationId) {
    m_log(QStringLiteral("[MFA_SERVICE] solveMfaChallengeREST: Début."));
    const ordered_json body = verifyCodeBody(mfaPendingCredential, verificationId, smsCode);
    const ordered_json reply =
        co_await callBackend(QStringLiteral("/auth/verify-sms"), body,
                             framework::translationKey("ui.mfa_service.code_de_validation_invalide_ou"));
    m_log(QStringLiteral("[MFA_SERVICE] Code SMS validé avec succès. Connexion via Custom Token."));
    const auto customToken = reply.find("customToken");
    // The backend has accepted the code by now, but signing in needs the token as text. If it is
    // absent, null or a number, this stops before the hosted authentication is called.
    if (customToken == reply.end() || !customToken->is_string()) {
        throw framework::TypeError(
            QStringLiteral("La réponse du serveur ne contient pas de customToken sous forme de texte."));
    }
    co_return co_await m_deps.auth->signInWithCustomToken(jsonText(*customToken));
}

// Keeps "nobody is signed in" apart from a failure: the first is returned as nullopt, the second
// is thrown. That lets the caller treat them differently.
QCoro::Task<std::optional<QString>> MfaService::startEnrollment(QString phoneNumber) {
    const std::optional<HostedUser> user = co_await m_deps.auth->currentUser();
    if (!user) {
        co_return std::nullopt;
    }
    const QString verificationId = co_await m_deps.auth->startPhoneEnrollment(phoneNumber);
    if (verificationId.isEmpty()) {
        throw AppException(m_deps.localisation->tr("ui.mfa_service.verificationid_manquant_dans_la_reponse"));
    }
    co_return verificationId;
}

QCoro::Task<> MfaService::sendVerificationCodeForEnrollment(QString phoneNumber, CodeSent onCodeSent,
                                                            EnrollmentError onError) {
    bool nobodySignedIn = false;
    QString verificationId;
    std::optional<HostedServiceError> failure;
    try {
        const std::optional<QString> started = co_await startEnrollment(phoneNumber);
        // Has to be noted before value_or() below, which turns the missing value into an ordinary
        // empty text.
        nobodySignedIn = !started;
        verificationId = started.value_or(QString());
    } catch (const HostedServiceError& error) {
        // This handler stands before the general one so that a service error keeps its own code.
        // Only "not-implemented" is rewritten to "backend-error"; a code such as
        // "too-many-requests" reaches onError unchanged.
        failure = isMissingFacility(error) ? backendError(error) : error;
    } catch (const std::exception& error) {
        failure = backendError(error);
    }
    if (failure) {
        onError(*failure);
        co_return;
    }
    // Thrown outside the try on purpose: inside it, the general handler would catch the exception
    // and pass it to onError instead of the caller.
    if (nobodySignedIn) {
        throw AppException(m_deps.localisation->tr("ui.mfa_service.utilisateur_non_connecte"));
    }
    onCodeSent(verificationId);
}

// The user is looked up again because the sign-in may have ended while the code was on its way.
// verificationId is the one that sendVerificationCodeForEnrollment gave to onCodeSent.
QCoro::Task<> MfaService::verifyEnrollmentCode(QString smsCode, QString verificationId) {
    const std::optional<HostedUser> user = co_await m_deps.auth->currentUser();
    if (!user) {
        throw AppException(m_deps.localisation->tr("ui.mfa_service.utilisateur_non_connecte"));
    }
    // The id comes first here and the code second, the reverse of this method's own parameters.
    // Both are QString, so the compiler would not notice a swap.
    co_await m_deps.auth->finishPhoneEnrollment(verificationId, smsCode);
}

} // namespace quorvantis::auth
