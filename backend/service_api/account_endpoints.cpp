/*
 * Handles sign-in by password with an optional SMS step, the check of an id token, and the
 * deletion of an account. login answers with a custom token at once when the user has no second
 * factor; otherwise it returns a pending credential, requestSms turns that stage into a
 * verification id, and verifySms trades credential, id and code for the custom token. The handlers
 * keep no state of their own between these calls: what links them travels through the client and
 * SmsSignIn. deleteAccount stands apart and relies on the bearer token alone.
 */
#include "service_api/account_endpoints.h"

#include "core/http_exchange.h"

namespace quorvantis::backend {

namespace {

using Error = SmsSignIn::Error;

// Maps a failure to what the user has to do next: 401 means starting again from the password, 400
// that the factor or the code is at fault while the sign-in itself may go on. There is no default
// case, so compilers can warn when an enumerator is added.
void replySmsError(httplib::Response& res, Error error) {
    switch (error) {
    case Error::invalidPending:
    case Error::expiredPending:
        http::replyApiError(res, 401, "Session de connexion expirée, reconnectez-vous.");
        return;
    case Error::unknownFactor:
        http::replyApiError(res, 400, "Second facteur inconnu.");
        return;
    case Error::invalidSession:
    case Error::expiredSession:
        http::replyApiError(res, 400, "Code expiré, demandez-en un nouveau.");
        return;
    case Error::wrongCode:
    case Error::none:
        http::replyApiError(res, 400, "Code de validation invalide.");
        return;
    }
}

} // namespace

// The workspace query starts as a function returning an empty list, because deleteAccount calls it
// unconditionally and an empty std::function would throw.
AccountEndpoints::AccountEndpoints(UserStore& users, SessionTokens& tokens, SmsSignIn& smsSignIn,
                                   AccountErasure& erasure)
    : m_users(users)
    , m_tokens(tokens)
    , m_smsSignIn(smsSignIn)
    , m_erasure(erasure)
    , m_ownedSharedWorkspaces([](const std::string&) { return std::vector<std::string>(); }) {}

void AccountEndpoints::registerRoutes(httplib::Server& server) {
    server.Post("/auth/login",
                [this](const httplib::Request& req, httplib::Response& res) { login(req, res); });
    server.Post("/auth/verify",
                [this](const httplib::Request& req, httplib::Response& res) { verify(req, res); });
    server.Post("/auth/request-sms",
                [this](const httplib::Request& req, httplib::Response& res) { requestSms(req, res); });
    server.Post("/auth/verify-sms",
                [this](const httplib::Request& req, httplib::Response& res) { verifySms(req, res); });
    server.Post("/account/delete",
                [this](const httplib::Request& req, httplib::Response& res) { deleteAccount(req, res); });
}

void AccountEndpoints::login(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    if (!body) {
        http::replyApiError(res, 400, "Requête invalide.");
        return;
    }
    const std::string email = http::textField(*body, "email");
    if (m_users.checkPassword(email, http::textField(*body, "password")) != UserStore::PasswordCheck::ok) {
        // One answer for an unknown address and a wrong password, so the reply tells nobody which accounts
        // exist.
        http::replyApiError(res, 401, "E-mail ou mot de passe incorrect.");
        return;
    }
    const auto user = m_users.byEmail(email);
    const auto factors = m_users.factors(user->uid);
    if (factors.empty()) {
        http::replyJson(res, 200, {{"customToken", m_tokens.customToken(user->uid)}});
        return;
    }
    // Only the first factor is offered, with its number masked. No custom token is given out here;
    // the pending credential merely shows that the password step succeeded.
    http::replyJson(res, 200,
                    {{"mfaRequired", true},
                     {"mfaPendingCredential", m_smsSignIn.begin(user->uid)},
                     {"mfaEnrollmentId", factors.front().enrollmentId},
                     {"phoneNumber", factors.front().maskedPhone()}});
}

void AccountEndpoints::verify(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    // An unreadable body and a token that fails verification both end as nullopt, and so share the
    // 401 answer.
    const auto claims = body ? m_tokens.verifyIdToken(http::textField(*body, "token")) : std::nullopt;
    if (!claims) {
        http::replyApiError(res, 401, "Jeton invalide.");
        return;
    }
    http::replyJson(res, 200, {{"uid", claims->uid}});
}

void AccountEndpoints::requestSms(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    if (!body || http::textField(*body, "type") != "login") {
        http::replyApiError(res, 400, "Requête invalide.");
        return;
    }
    // "phoneNumber" from the client is ignored: the code goes to the enrolled factor only.
    Error error = Error::none;
    const auto session = m_smsSignIn.sendCode(http::textField(*body, "mfaSession"),
                                              http::textField(*body, "mfaEnrollmentId"), error);
    // error matters only when no session comes back. It starts as none, which replySmsError would
    // answer like a wrong code.
    if (!session) {
        replySmsError(res, error);
        return;
    }
    http::replyJson(res, 200, {{"verificationId", *session}});
}

void AccountEndpoints::verifySms(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    if (!body) {
        http::replyApiError(res, 400, "Requête invalide.");
        return;
    }
    Error error = Error::none;
    const auto uid = m_smsSignIn.verify(http::textField(*body, "mfaPendingCredential"),
                                        http::textField(*body, "verificationId"),
                                        http::textField(*body, "smsCode"), error);
    if (!uid) {
        replySmsError(res, error);
        return;
    }
    // The same reply as a login without a second factor, so a client can finish both paths alike.
    http::replyJson(res, 200, {{"customToken", m_tokens.customToken(*uid)}});
}

void AccountEndpoints::deleteAccount(const httplib::Request& req, httplib::Response& res) {
    // The uid comes from the verified token, never from the request body, so callers can delete no
    // account but their own.
    const auto claims = m_tokens.verifyIdToken(http::bearerToken(req));
    if (!claims) {
        http::replyApiError(res, 401, "Non authentifié.");
        return;
    }
    // Asked before anything is erased: a user with blocking workspaces gets their ids with a 409
    // and keeps the account intact.
    const auto blocking = m_ownedSharedWorkspaces(claims->uid);
    if (!blocking.empty()) {
        http::replyJson(res, 409, {{"error", "workspace_owner_with_members"}, {"workspaceIds", blocking}});
        return;
    }
    // erase throws when a store fails, so the confirmation below is sent only after it has
    // returned.
    m_erasure.erase(claims->uid);
    http::replyJson(res, 200, {{"deleted", true}});
}

} // namespace quorvantis::backend
