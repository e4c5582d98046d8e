/*
 * Talks to the hosted authentication and the service's backend and turns their outcomes into
 * Either values with texts ready to show. An email sign-in posts the credentials to the backend,
 * whose reply is an error, a second-factor challenge or a custom token that is then traded for a
 * hosted user. Sign-up and password reset go straight to the hosted service. Each new user also
 * starts a detached relay that posts the ID token to the backend and only logs how that went.
 */
#include "auth_repository.h"

#include "auth_error_text.h"
#include "backend_post.h"
#include "errors/format_error.h"
#include "hosted/hosted_service_error.h"
#include "localisation/translation_key.h"
#include "network/http_request.h"
#include "settings/app_settings.h"
#include "shell/startup/stack_trace.h"
#include "tasks/start_detached.h"

#include <QUrl>

namespace quorvantis::auth {

namespace {

using framework::FormatError;
using framework::HostedServiceError;
using framework::HostedUser;
using framework::HttpRequest;
using nlohmann::ordered_json;

QString textOf(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A reply key that must be a text when it is there; absent gives nothing.
std::optional<QString> optionalText(const ordered_json& reply, const char* key) {
    const auto it = reply.find(key);
    if (it == reply.end() || it->is_null()) {
        return std::nullopt;
    }
    // A wrong type is an error, not an absence: a refusal with {"error": 5} ends in the
    // unexpected-error text, while {"error": null} gives the ordinary login-failed text.
    if (!it->is_string()) {
        throw FormatError(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
    }
    return QString::fromStdString(it->get<std::string>());
}

ordered_json objectReply(const framework::HttpResponse& response) {
    ordered_json reply = response.json();
    // On an array or a text, find would give end() and look like a missing key; throwing here
    // names the real cause.
    if (!reply.is_object()) {
        throw FormatError(QStringLiteral("The reply is not a JSON object"));
    }
    return reply;
}

// A challenge only when "mfaRequired" is the JSON value true; the text "true" is no challenge.
bool requiresSecondFactor(const ordered_json& reply) {
    const auto it = reply.find("mfaRequired");
    // The type is tested before get<bool>, which throws on a value that is not a boolean.
    return it != reply.end() && it->is_boolean() && it->get<bool>();
}

// The challenge fields are taken when they are texts and left out otherwise.
std::optional<QString> challengeField(const ordered_json& reply, const char* key) {
    const auto it = reply.find(key);
    // More lenient than optionalText, so a challenge whose "phoneNumber" is a number remains a
    // challenge, just without that field.
    if (it == reply.end() || !it->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

// Runs on after its starter has returned, so the origin, client, log and user are held by value
// and may outlast the repository. hostedAuth and backend are references and must live until the
// relay ends.
QCoro::Task<> relay(framework::HostedAuth& hostedAuth, shell::BackendAccess& backend, QString origin,
                    std::shared_ptr<framework::HttpClient> http, AuthRepository::Log log, HostedUser user) {
    try {
        log(QStringLiteral("[RELAY] _relaySessionToBackend: Début. UID=") + user.uid);
        const QString idToken = co_await hostedAuth.idToken(false);
        log(QStringLiteral("[RELAY] _relaySessionToBackend: ID token Firebase obtenu."));
        const std::optional<QString> appCheckToken = co_await backend.getAppCheckToken();
        log(QStringLiteral("[RELAY] _relaySessionToBackend: App Check token obtenu=") +
            boolText(appCheckToken.has_value()) + QStringLiteral("."));
        log(QStringLiteral("[RELAY] _relaySessionToBackend: URL backend=") + origin +
            QStringLiteral(". Envoi requête HTTP."));
        // The ID token travels in the body only; this call has no Authorization header.
        const ordered_json body = {{"token", idToken.toStdString()}};
        const auto response =
            co_await http->send(backendPost(origin + QStringLiteral("/auth/verify"), body, appCheckToken));
        // The status is logged but not judged: a 401 ends the relay just as a 200 does.
        log(QStringLiteral("[RELAY] _relaySessionToBackend: Réponse HTTP obtenue. Status=") +
            QString::number(response.statusCode));
    } catch (const std::exception& error) {
        // The sign-in stays valid whatever happens to its announcement.
        log(QStringLiteral("[RELAY] _relaySessionToBackend: ERREUR (non fatale): ") + textOf(error) +
            QLatin1Char('\n') + shell::currentStackTrace());
    }
}

} // namespace

// hostedAuth, backend and localisation are kept as references and must outlive the repository. The
// HTTP client is shared so that a relay still under way keeps it alive by itself.
AuthRepository::AuthRepository(framework::HostedAuth& hostedAuth, shell::BackendAccess& backend,
                               QString origin, const framework::Localisation& localisation, Log log)
    : m_hostedAuth(hostedAuth)
    , m_backend(backend)
    , m_origin(std::move(origin))
    , m_localisation(localisation)
    , m_log(std::move(log))
    , m_http(std::make_shared<framework::HttpClient>()) {}

QString AuthRepository::platformName() {
    return QString::fromLatin1(framework::settings::kPlatformName);
}

// The exception's own text fills the "e" placeholder, so it becomes part of what the user reads.
AuthFailure AuthRepository::unexpected(const std::exception& error) const {
    return AuthFailure::withMessage(m_localisation.tr("ui.auth_repository.an_unexpected_error_occurred",
                                                      {{QStringLiteral("e"), textOf(error)}}));
}

QCoro::Task<SignInResult> AuthRepository::signInWithEmailAndPassword(QString email, QString password) {
    m_log(QStringLiteral("[REPO] signInWithEmailAndPassword: Début. email renseigné=") +
          boolText(!email.isEmpty()));
    try {
        // The co_await has to stay inside the try: it rethrows here whatever the inner task threw,
        // and the handler below turns that into a Left.
        co_return co_await loginThroughBackend(email, password);
    } catch (const std::exception& error) {
        m_log(QStringLiteral("[REPO] signInWithEmailAndPassword: EXCEPTION INATTENDUE: ") + textOf(error) +
              QLatin1Char('\n') + shell::currentStackTrace());
        co_return shell::Left{unexpected(error)};
    }
}

// The reference parameters point into the caller's frame, which is valid because the caller awaits
// this task to its end.
QCoro::Task<SignInResult> AuthRepository::loginThroughBackend(const QString& email, const QString& password) {
    const std::optional<QString> appCheckToken = co_await m_backend.getAppCheckToken();
    m_log(QStringLiteral("[REPO] signInWithEmailAndPassword: Appel backend /auth/login."));
    // toStdString gives UTF-8, the encoding the JSON library expects.
    const ordered_json body = {{"email", email.toStdString()}, {"password", password.toStdString()}};
    const auto response =
        co_await m_http->send(backendPost(m_origin + QStringLiteral("/auth/login"), body, appCheckToken)
                                  .withHeader("X-App-Platform", platformName().toUtf8()));
    m_log(QStringLiteral("[REPO] signInWithEmailAndPassword: Réponse backend obtenue: Status=") +
          QString::number(response.statusCode));
    // Parsed before the status is judged, because a refusal carries its reason in the body too. A
    // refusal whose body is not a JSON object therefore ends as an unexpected error, not as a
    // failed login.
    const ordered_json reply = objectReply(response);
    if (response.statusCode != 200) {
        // The backend's "error" text is shown as it came; the translated text only stands in when
        // it is absent or null.
        const QString message =
            optionalText(reply, "error").value_or(m_localisation.tr("ui.auth_repository.echec_de_connexion"));
        m_log(QStringLiteral("[REPO] signInWithEmailAndPassword: Échec backend: ") + message);
        co_return shell::Left{AuthFailure::withMessage(message)};
    }
    // Tested before the token, since a challenge without "customToken" would otherwise be thrown
    // as a format error.
    if (requiresSecondFactor(reply)) {
        m_log(QStringLiteral("[REPO] signInWithEmailAndPassword: MFA requis (REST)."));
        // The values are matched to AuthFailure's fields by position. Most are optional texts, so
        // swapping two of them would still compile and hand the second-factor screen the wrong
        // data.
        co_return shell::Left{AuthFailure{
            m_localisation.tr("ui.auth_repository.multi_factor_authentication_required"), email, password,
            challengeField(reply, "mfaPendingCredential"), challengeField(reply, "mfaEnrollmentId"),
            challengeField(reply, "phoneNumber"), true}};
    }
    const std::optional<QString> customToken = optionalText(reply, "customToken");
    // A 200 reply without a challenge must carry a token; this throw reaches the user as the
    // unexpected-error text.
    if (!customToken) {
        throw FormatError(QStringLiteral("The reply has no \"customToken\""));
    }
    m_log(QStringLiteral("[REPO] signInWithEmailAndPassword: Succès sans MFA. Connexion via Custom Token."));
    co_return co_await signInWithCustomToken(*customToken);
}

QCoro::Task<SignInResult> AuthRepository::signInWithCustomToken(const QString& customToken) {
    // Only the hosted service's refusals are handled here; other exceptions go up to
    // signInWithEmailAndPassword, which makes them the unexpected-error Left.
    try {
        // The plugin gives a user or throws, so there is no user-less success to handle here.
        const HostedUser user = co_await m_hostedAuth.signInWithCustomToken(customToken);
        relaySessionToBackend(user);
        co_return shell::Right{user};
    } catch (const HostedServiceError& error) {
        // A refusal (a disabled account, the service out of reach) is no unexpected error: the user reads
        // its text, not its code.
        const QString text = AuthErrorText::forCode(
            error.code(), m_localisation, framework::translationKey("ui.auth_repository.echec_de_connexion"));
        m_log(QStringLiteral("[REPO] signInWithEmailAndPassword: Échec Firebase: ") + text);
        co_return shell::Left{AuthFailure::withMessage(text)};
    }
}

QCoro::Task<SignInResult> AuthRepository::signUp(QString email, QString password) {
    try {
        const HostedUser user = co_await m_hostedAuth.createUserWithEmailAndPassword(email, password);
        relaySessionToBackend(user);
        co_return shell::Right{user};
    } catch (const HostedServiceError& error) {
        // This handler must come before the one for std::exception, which would otherwise take the
        // refusals too and show their raw text.
        co_return shell::Left{AuthFailure::withMessage(AuthErrorText::forCode(
            error.code(), m_localisation, framework::translationKey("ui.auth_repository.sign_up_failed")))};
    } catch (const std::exception& error) {
        co_return shell::Left{unexpected(error)};
    }
}

QCoro::Task<ResetResult> AuthRepository::resetPassword(QString email) {
    try {
        co_await m_hostedAuth.sendPasswordResetEmail(email);
        // The Right carries no data; it only says that the hosted call returned without throwing.
        co_return shell::Right{std::monostate{}};
    } catch (const HostedServiceError& error) {
        co_return shell::Left{
            AuthErrorText::forCode(error.code(), m_localisation,
                                   framework::translationKey("ui.auth_repository.password_reset_failed"))};
    } catch (const std::exception&) {
        // Unlike unexpected(), this passes no exception text to the translation.
        co_return shell::Left{m_localisation.tr("ui.auth_repository.an_unexpected_error_occurred_2")};
    }
}

QCoro::Task<> AuthRepository::signOut() {
    // Nothing is caught, because the controller needs the failure: its sign-out records it and
    // goes on, while its email sign-in stops there.
    co_await m_hostedAuth.signOut();
}

void AuthRepository::relaySessionToBackend(const HostedUser& user) {
    // The sign-in result does not wait for this, so a slow or failed announcement neither delays
    // nor undoes it.
    framework::startDetached(relay(m_hostedAuth, m_backend, m_origin, m_http, m_log, user));
}

} // namespace quorvantis::auth
