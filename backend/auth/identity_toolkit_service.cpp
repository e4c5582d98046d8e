/*
 * Serves the account, second-factor and token endpoints, turning requests into calls on the user,
 * token, challenge, SMS and outbox services in m_deps. Handlers bound through route() get a parsed
 * JSON object; the e-mail link page and the token refresh read the request themselves. Helpers
 * such as signedInUser() and recentEnough() write the error reply when they refuse, so their
 * callers must just return. Out-of-band and enrollment codes are found, checked and then consumed,
 * and the account changes after consume() has succeeded, so one code cannot change it twice.
 */
#include "auth/identity_toolkit_service.h"

#include "core/http_exchange.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace quorvantis::backend {

namespace {

// The host name is the first path segment here. One prefix ends in a colon and the other in a
// slash, so the method names are appended as they are.
constexpr char kAccounts[] = "/identitytoolkit.googleapis.com/v1/accounts:";
constexpr char kMfa[] = "/identitytoolkit.googleapis.com/v2/accounts/";
// find() asks for the kind along with the id, so a password reset code cannot verify an address,
// nor the other way round. Each kind must stay distinct.
constexpr char kVerifyEmailKind[] = "oob_verify_email";
constexpr char kPasswordResetKind[] = "oob_password_reset";
constexpr char kEnrollmentKind[] = "sms_enrollment";
// Three days, 259200 seconds.
constexpr std::int64_t kOobLifetime = 3 * 24 * 3600;
constexpr std::int64_t kEnrollmentLifetime = 300;
constexpr std::size_t kMinPasswordLength = 6;
// The hosted service's ceiling, in characters.
constexpr std::size_t kMaxPasswordLength = 4096;
constexpr std::size_t kMaxUidLength = 128;

bool plausibleEmail(const std::string& email) {
    static const std::regex pattern(R"([^@\s]+@[^@\s]+\.[^@\s]+)");
    // The pattern shuts out white space but not other control bytes such as 0x01 or 0x7f. Without
    // the cast, UTF-8 bytes from 0x80 up could be negative and count as control characters.
    const bool control = std::any_of(
        email.begin(), email.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    // The size test comes first, so the regex runs on at most 254 bytes.
    return email.size() <= 254 && !control && std::regex_match(email, pattern);
}

// Characters, not bytes: a UTF-8 continuation byte does not start one.
std::size_t passwordLength(const std::string& password) {
    return static_cast<std::size_t>(std::count_if(password.begin(), password.end(), [](char c) {
        // A continuation byte has 10 as its top two bits. "é" is C3 A9: C3 & C0 is C0 and counts,
        // A9 & C0 is 80 and does not, so the length is 1.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Why a new password is refused, in the hosted service's words; empty when it is acceptable.
std::string passwordRefusal(const std::string& password) {
    if (password.size() < kMinPasswordLength) {
        return "WEAK_PASSWORD : Password should be at least 6 characters";
    }
    if (passwordLength(password) > kMaxPasswordLength) {
        return "PASSWORD_DOES_NOT_MEET_REQUIREMENTS : Missing password requirements: [Password may contain "
               "at most 4096 characters]";
    }
    return {};
}

bool plausiblePhone(const std::string& phone) {
    // A plus sign, a first digit other than zero and 6 to 14 more, so 7 to 15 digits in all:
    // "+1234567" is the shortest that passes.
    static const std::regex pattern(R"(\+[1-9][0-9]{6,14})");
    return std::regex_match(phone, pattern);
}

// The list is masked during sign-in, when the second factor has not been passed yet, and unmasked
// in lookup() for a user who holds a valid ID token.
nlohmann::json mfaInfo(const std::vector<SecondFactor>& factors, bool masked) {
    auto list = nlohmann::json::array();
    for (const auto& factor : factors) {
        list.push_back(factor.toMfaInfo(masked));
    }
    return list;
}

const char* refreshRefusal(SessionTokens::RefreshError error) {
    switch (error) {
    case SessionTokens::RefreshError::revoked:
        return "TOKEN_EXPIRED";
    case SessionTokens::RefreshError::userGone:
        return "USER_NOT_FOUND";
    case SessionTokens::RefreshError::userDisabled:
        return "USER_DISABLED";
    // Errors without a reply of their own fall through to the general refusal below, so the
    // function returns a text for each value.
    case SessionTokens::RefreshError::none:
    case SessionTokens::RefreshError::invalid:
        break;
    }
    return "INVALID_REFRESH_TOKEN";
}

// The action-code settings a peer attaches to an out-of-band e-mail, kept as they came.
nlohmann::json actionCodeSettings(const nlohmann::json& body) {
    // Starts as an empty object, so the mail carries {} and not null when the peer sent no
    // settings. Values keep whatever JSON type they came with, which is why actionLink() checks
    // the type of continueUrl.
    nlohmann::json settings = nlohmann::json::object();
    for (const char* key : {"continueUrl", "canHandleCodeInApp", "androidPackageName", "androidInstallApp",
                            "androidMinimumVersion", "iOSBundleId", "dynamicLinkDomain"}) {
        if (body.contains(key)) {
            settings[key] = body[key];
        }
    }
    return settings;
}

// An address's query component: every byte outside the unreserved set as %XX.
std::string percentEncoded(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // The byte must be unsigned: std::isalnum is undefined for negative values other than EOF, and
    // c >> 4 would give a negative index into kHex.
    for (const unsigned char c : text) {
        if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            // High half first, then low half: "/" is 0x2F and becomes "%2F".
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

// Title and text go into the HTML as they are, without escaping. The callers pass fixed words; a
// value taken from a request would have to be escaped first.
void replyPage(httplib::Response& res, int status, const std::string& title, const std::string& text) {
    res.status = status;
    res.set_content("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                        "</title></head>\n<body><h1>" + title + "</h1><p>" + text + "</p></body></html>\n",
                    "text/html; charset=utf-8");
}

} // namespace

IdentityToolkitService::IdentityToolkitService(Dependencies deps)
    : m_deps(deps) {}

void IdentityToolkitService::route(httplib::Server& server, const std::string& path, Handler handler) {
    // The handler is captured by value because the lambda outlives this call. It also holds this,
    // so the service must live as long as the server takes requests.
    server.Post(path, [this, handler](const httplib::Request& req, httplib::Response& res) {
        const auto body = http::objectBody(req);
        // Handlers can count on an object. That matters because body.value(), which several of
        // them use, throws on any other JSON type.
        if (!body) {
            http::replyServiceError(res, 400, "INVALID_JSON_PAYLOAD");
            return;
        }
        (this->*handler)(*body, res);
    });
}

void IdentityToolkitService::registerRoutes(httplib::Server& server) {
    const std::string accounts = kAccounts;
    const std::string mfa = kMfa;
    route(server, accounts + "signUp", &IdentityToolkitService::signUp);
    route(server, accounts + "signInWithPassword", &IdentityToolkitService::signInWithPassword);
    route(server, accounts + "signInWithCustomToken", &IdentityToolkitService::signInWithCustomToken);
    route(server, accounts + "sendOobCode", &IdentityToolkitService::sendOobCode);
    route(server, accounts + "lookup", &IdentityToolkitService::lookup);
    route(server, accounts + "update", &IdentityToolkitService::update);
    route(server, accounts + "resetPassword", &IdentityToolkitService::resetPassword);
    route(server, accounts + "delete", &IdentityToolkitService::deleteAccount);
    route(server, mfa + "mfaEnrollment:start", &IdentityToolkitService::startEnrollment);
    route(server, mfa + "mfaEnrollment:finalize", &IdentityToolkitService::finalizeEnrollment);
    route(server, mfa + "mfaSignIn:start", &IdentityToolkitService::startMfaSignIn);
    route(server, mfa + "mfaSignIn:finalize", &IdentityToolkitService::finalizeMfaSignIn);
    // Registered without route(), since a mail link is opened with GET, carries its data in the
    // query and is answered with HTML.
    server.Get(kActionPath,
               [this](const httplib::Request& req, httplib::Response& res) { actionPage(req, res); });
    // Also outside route(), because this endpoint takes form fields as well as a JSON body.
    server.Post("/securetoken.googleapis.com/v1/token",
                [this](const httplib::Request& req, httplib::Response& res) { refreshToken(req, res); });
}

nlohmann::json IdentityToolkitService::sessionReply(const UserRecord& user, std::int64_t authTime,
                                                    const std::string& signInProvider) {
    // authTime is the time of the sign-in, which may lie before the start of this session:
    // finalizeEnrollment() passes the old one on, while fresh sign-ins pass the current time.
    const auto session = m_deps.tokens.start(user, authTime, signInProvider);
    nlohmann::json reply = {{"localId", user.uid},
                            {"idToken", session.idToken},
                            {"refreshToken", session.refreshToken},
                            {"expiresIn", std::to_string(session.expiresIn)}};
    // An account created from a custom token may have no address. The field is then left out
    // rather than sent empty.
    if (!user.email.empty()) {
        reply["email"] = user.email;
    }
    return reply;
}

std::optional<UserRecord> IdentityToolkitService::signedInUser(const nlohmann::json& body,
                                                               httplib::Response& res,
                                                               SessionTokens::IdTokenClaims* claims) {
    SessionTokens::IdTokenError error = SessionTokens::IdTokenError::none;
    const auto verified = m_deps.tokens.verifyIdToken(http::textField(body, "idToken"), &error);
    const auto user = verified ? m_deps.users.byUid(verified->uid) : std::nullopt;
    // Covers both a token that fails the check and a good token whose account is gone. In the
    // second case error is still none, so the reply is INVALID_ID_TOKEN.
    if (!user) {
        http::replyServiceError(res, 400,
                                error == SessionTokens::IdTokenError::userDisabled ? "USER_DISABLED"
                                                                                   : "INVALID_ID_TOKEN");
        return std::nullopt;
    }
    // Callers that need just the user pass no pointer. The claims are filled in on success alone,
    // so they must not be read when the result is empty.
    if (claims) {
        *claims = *verified;
    }
    return user;
}

std::optional<UserRecord> IdentityToolkitService::enrollingUser(const nlohmann::json& body,
                                                                httplib::Response& res,
                                                                SessionTokens::IdTokenClaims& claims) {
    auto user = signedInUser(body, res, &claims);
    // Both enrollment steps come through here, so a session begun with a custom token can neither
    // start nor finish adding a phone.
    if (user && claims.signInProvider == SessionTokens::kCustomProvider) {
        http::replyServiceError(
            res, 400, "UNSUPPORTED_FIRST_FACTOR : MFA is not available for the given first factor.");
        return std::nullopt;
    }
    return user;
}

bool IdentityToolkitService::recentEnough(std::int64_t authTime, httplib::Response& res) const {
    // The limit itself still passes: a sign-in exactly kRecentLoginSeconds old is accepted, one
    // second more is refused.
    if (m_deps.clock.now() - authTime > kRecentLoginSeconds) {
        http::replyServiceError(res, 400, "CREDENTIAL_TOO_OLD_LOGIN_AGAIN");
        return false;
    }
    return true;
}

void IdentityToolkitService::signUp(const nlohmann::json& body, httplib::Response& res) {
    const std::string email = http::textField(body, "email");
    const std::string password = http::textField(body, "password");
    // An empty address fails the pattern too, so one test catches both cases and the reply tells
    // them apart.
    if (!plausibleEmail(email)) {
        http::replyServiceError(res, 400, email.empty() ? "MISSING_EMAIL" : "INVALID_EMAIL");
        return;
    }
    if (password.empty()) {
        http::replyServiceError(res, 400, "MISSING_PASSWORD");
        return;
    }
    if (const std::string refusal = passwordRefusal(password); !refusal.empty()) {
        http::replyServiceError(res, 400, refusal);
        return;
    }
    // There is no separate lookup for a taken address. An empty result from create() is read as a
    // duplicate, which leaves no gap between a check and the insert.
    const auto user = m_deps.users.create(email, password);
    if (!user) {
        http::replyServiceError(res, 400, "EMAIL_EXISTS");
        return;
    }
    auto reply = sessionReply(*user, m_deps.clock.now(), SessionTokens::kPasswordProvider);
    reply["kind"] = "identitytoolkit#SignupNewUserResponse";
    http::replyJson(res, 200, reply);
}

void IdentityToolkitService::signInWithPassword(const nlohmann::json& body, httplib::Response& res) {
    const std::string email = http::textField(body, "email");
    const bool protectedEmails = m_deps.emailEnumerationProtection;
    // With enumeration protection on, both failures give the same error, so the answer does not
    // show which addresses have an account.
    switch (m_deps.users.checkPassword(email, http::textField(body, "password"))) {
    case UserStore::PasswordCheck::unknownEmail:
        http::replyServiceError(res, 400, protectedEmails ? "INVALID_LOGIN_CREDENTIALS" : "EMAIL_NOT_FOUND");
        return;
    case UserStore::PasswordCheck::wrongPassword:
        http::replyServiceError(res, 400, protectedEmails ? "INVALID_LOGIN_CREDENTIALS" : "INVALID_PASSWORD");
        return;
    case UserStore::PasswordCheck::ok:
        break;
    }
    const auto user = m_deps.users.byEmail(email);
    // Told only to someone who knows the password, so it reveals nothing of other accounts.
    if (user->disabled) {
        http::replyServiceError(res, 400, "USER_DISABLED");
        return;
    }
    const auto factors = m_deps.users.factors(user->uid);
    // With a second factor enrolled, the password alone earns no tokens. The reply carries a
    // pending credential, which startMfaSignIn() and finalizeMfaSignIn() take together with the
    // SMS code before a session begins.
    if (!factors.empty()) {
        http::replyJson(res, 200,
                        {{"localId", user->uid},
                         {"email", user->email},
                         {"mfaPendingCredential", m_deps.smsSignIn.begin(user->uid)},
                         {"mfaInfo", mfaInfo(factors, true)}});
        return;
    }
    auto reply = sessionReply(*user, m_deps.clock.now(), SessionTokens::kPasswordProvider);
    reply["registered"] = true;
    http::replyJson(res, 200, reply);
}

void IdentityToolkitService::signInWithCustomToken(const nlohmann::json& body, httplib::Response& res) {
    const auto uid = m_deps.tokens.verifyCustomToken(http::textField(body, "token"));
    // The limit counts bytes: 128 pass, 129 are refused. The test comes before createWithUid(), so
    // a bad uid does not create an account.
    if (!uid || uid->empty() || uid->size() > kMaxUidLength) {
        http::replyServiceError(res, 400, "INVALID_CUSTOM_TOKEN");
        return;
    }
    // A uid the service has never seen becomes a new account, as the hosted service does.
    auto user = m_deps.users.createWithUid(*uid);
    // Must be read before the fallback below fills user in, or existing accounts would be reported
    // as new too.
    const bool isNewUser = user.has_value();
    if (!user) {
        user = m_deps.users.byUid(*uid);
    }
    if (!user) {
        // Deleted between the two reads.
        http::replyServiceError(res, 400, "USER_NOT_FOUND");
        return;
    }
    if (user->disabled) {
        http::replyServiceError(res, 400, "USER_DISABLED");
        return;
    }
    // The provider recorded here comes back in the claims of later ID tokens, where
    // enrollingUser() uses it to refuse a second factor.
    auto reply = sessionReply(*user, m_deps.clock.now(), SessionTokens::kCustomProvider);
    reply["isNewUser"] = isNewUser;
    http::replyJson(res, 200, reply);
}

void IdentityToolkitService::sendOobCode(const nlohmann::json& body, httplib::Response& res) {
    // The two request types differ in how the user is found: a reset names an address and needs no
    // sign-in, a verification takes the address of the signed-in user. Each branch sets user and
    // kind, and the rest is shared.
    const std::string requestType = http::textField(body, "requestType");
    std::optional<UserRecord> user;
    std::string kind;
    if (requestType == "PASSWORD_RESET") {
        const std::string email = http::textField(body, "email");
        if (!plausibleEmail(email)) {
            http::replyServiceError(res, 400, email.empty() ? "MISSING_EMAIL" : "INVALID_EMAIL");
            return;
        }
        user = m_deps.users.byEmail(email);
        if (!user && m_deps.emailEnumerationProtection) {
            // The same answer as for an account, and no mail.
            http::replyJson(res, 200,
                            {{"kind", "identitytoolkit#GetOobConfirmationCodeResponse"}, {"email", email}});
            return;
        }
        if (!user) {
            http::replyServiceError(res, 400, "EMAIL_NOT_FOUND");
            return;
        }
        kind = kPasswordResetKind;
    } else if (requestType == "VERIFY_EMAIL") {
        user = signedInUser(body, res);
        if (!user) {
            return;
        }
        kind = kVerifyEmailKind;
    } else {
        http::replyServiceError(res, 400, "INVALID_REQ_TYPE : Unsupported request parameters.");
        return;
    }
    const auto settings = actionCodeSettings(body);
    // The address is stored with the code so that applyVerifyEmail() can tell whether the account
    // has moved to another one since the mail went out.
    const std::string code =
        m_deps.challenges.create(kind, user->uid, {{"email", user->email}}, kOobLifetime);
    nlohmann::json mail = {{"requestType", requestType}, {"oobCode", code}, {"actionCodeSettings", settings}};
    // actionPage() handles verification alone, so a reset mail gets no link. Its code has to come
    // back through resetPassword() with the new password.
    if (kind == kVerifyEmailKind) {
        mail["link"] = actionLink(code, settings);
    }
    m_deps.outbox.send(Outbox::Channel::email, user->email, mail);
    // The reply names the address but not the code. Having the code is the proof that the caller
    // can read the mailbox, so it must travel by mail alone.
    http::replyJson(res, 200,
                    {{"kind", "identitytoolkit#GetOobConfirmationCodeResponse"}, {"email", user->email}});
}

void IdentityToolkitService::lookup(const nlohmann::json& body, httplib::Response& res) {
    const auto user = signedInUser(body, res);
    if (!user) {
        return;
    }
    // The creation time is multiplied by 1000, from seconds to milliseconds, and sent as text:
    // 1700000000 becomes "1700000000000".
    nlohmann::json entry = {{"localId", user->uid},
                            {"emailVerified", user->emailVerified},
                            {"createdAt", std::to_string(user->createdAt * 1000)}};
    if (!user->email.empty()) {
        entry["email"] = user->email;
        // The extra pair of braces makes this an array that holds one object, not a bare object.
        entry["providerUserInfo"] = {{{"providerId", "password"}, {"email", user->email}}};
    }
    if (!user->displayName.empty()) {
        entry["displayName"] = user->displayName;
    }
    const auto factors = m_deps.users.factors(user->uid);
    if (!factors.empty()) {
        entry["mfaInfo"] = mfaInfo(factors, false);
    }
    http::replyJson(res, 200, {{"kind", "identitytoolkit#GetAccountInfoResponse"}, {"users", {entry}}});
}

std::optional<UserRecord> IdentityToolkitService::applyVerifyEmail(const std::string& oobCode,
                                                                   std::string& refusal) {
    const auto challenge = m_deps.challenges.find(kVerifyEmailKind, oobCode);
    const auto user = challenge ? m_deps.users.byUid(challenge->uid) : std::nullopt;
    // The order matters. consume() runs last, so a code whose user is gone or whose address has
    // changed is not used up, and a code mailed to the old address cannot verify the new one. If
    // two requests race, the one whose consume() fails ends here as well.
    if (!user || user->email != challenge->data.value("email", "") || !m_deps.challenges.consume(oobCode)) {
        // expired() is asked after the failure. A code used a moment ago has no row left and so
        // gives INVALID_OOB_CODE.
        refusal =
            m_deps.challenges.expired(kVerifyEmailKind, oobCode) ? "EXPIRED_OOB_CODE" : "INVALID_OOB_CODE";
        return std::nullopt;
    }
    // user was read before this write, so its emailVerified may still be false. Callers take the
    // uid and the address from it and state the flag themselves.
    m_deps.users.setEmailVerified(user->uid, true);
    return user;
}

std::string IdentityToolkitService::actionLink(const std::string& oobCode,
                                               const nlohmann::json& settings) const {
    std::string link = m_deps.origin() + kActionPath + "?mode=verifyEmail&oobCode=" + percentEncoded(oobCode);
    // The settings hold whatever the peer sent, and get<std::string>() throws on a number or an
    // object. A value of another type is left out of the link.
    if (settings.contains("continueUrl") && settings["continueUrl"].is_string()) {
        // Without encoding, an "&" or "#" in the address would end the parameter early; "a&b" goes
        // out as "a%26b".
        link += "&continueUrl=" + percentEncoded(settings["continueUrl"].get<std::string>());
    }
    return link;
}

void IdentityToolkitService::actionPage(const httplib::Request& req, httplib::Response& res) {
    // A missing mode reads as empty and ends here too.
    if (req.get_param_value("mode") != "verifyEmail") {
        replyPage(res, 400, "Unsupported action",
                  "This link asks for an action this service does not offer.");
        return;
    }
    std::string refusal;
    // Loading the page uses the code up, so a reload shows the failure text even though the
    // address is verified. The page has one text for all refusals and does not show which one it
    // was.
    if (!applyVerifyEmail(req.get_param_value("oobCode"), refusal)) {
        replyPage(res, 400, "Try verifying your email again",
                  "This link has expired or has already been used.");
        return;
    }
    replyPage(res, 200, "Your email has been verified", "You can go back to the application.");
}

void IdentityToolkitService::update(const nlohmann::json& body, httplib::Response& res) {
    // A code stands in for the ID token: it names the user by itself. Other fields in such a body
    // are ignored, because this branch returns.
    if (body.contains("oobCode")) {
        std::string refusal;
        const auto verified = applyVerifyEmail(http::textField(body, "oobCode"), refusal);
        if (!verified) {
            http::replyServiceError(res, 400, refusal);
            return;
        }
        http::replyJson(res, 200,
                        {{"localId", verified->uid}, {"email", verified->email}, {"emailVerified", true}});
        return;
    }
    SessionTokens::IdTokenClaims claims;
    const auto user = signedInUser(body, res, &claims);
    if (!user) {
        return;
    }
    const std::string email = http::textField(body, "email");
    const std::string password = http::textField(body, "password");
    // A new address or password needs a recent sign-in, a display name alone does not.
    // recentEnough() stands last because it writes a reply when it fails, which must not happen
    // for a request that does not need it.
    if ((!email.empty() || !password.empty()) && !recentEnough(claims.authTime, res)) {
        return;
    }
    if (!password.empty()) {
        if (const std::string refusal = passwordRefusal(password); !refusal.empty()) {
            http::replyServiceError(res, 400, refusal);
            return;
        }
        m_deps.users.setPassword(user->uid, password);
    }
    if (!email.empty()) {
        if (!plausibleEmail(email)) {
            http::replyServiceError(res, 400, "INVALID_EMAIL");
            return;
        }
        if (!m_deps.users.setEmail(user->uid, email)) {
            http::replyServiceError(res, 400, "EMAIL_EXISTS");
            return;
        }
    }
    if (body.contains("displayName") && body["displayName"].is_string()) {
        m_deps.users.setDisplayName(user->uid, body["displayName"].get<std::string>());
    }
    // The setters changed the stored record, not the copy in user, so the reply is built from a
    // fresh read.
    const auto updated = m_deps.users.byUid(user->uid);
    nlohmann::json reply = {
        {"localId", updated->uid}, {"email", updated->email}, {"emailVerified", updated->emailVerified}};
    if (!updated->displayName.empty()) {
        reply["displayName"] = updated->displayName;
    }
    // With just a display name the caller's tokens stay as they are and no session is added.
    // Otherwise the session must start after setPassword(), or it would be revoked with the
    // earlier ones. update() merges its fields into the reply, and the sign-in provider carries
    // over from the caller's token.
    if (!password.empty() || !email.empty()) {
        // Earlier tokens are revoked by a password change; the caller gets a fresh session.
        reply.update(sessionReply(*updated, m_deps.clock.now(), claims.signInProvider));
    }
    http::replyJson(res, 200, reply);
}

void IdentityToolkitService::resetPassword(const nlohmann::json& body, httplib::Response& res) {
    const std::string code = http::textField(body, "oobCode");
    const auto challenge = m_deps.challenges.find(kPasswordResetKind, code);
    if (!challenge) {
        http::replyServiceError(res, 400,
                                m_deps.challenges.expired(kPasswordResetKind, code) ? "EXPIRED_OOB_CODE"
                                                                                    : "INVALID_OOB_CODE");
        return;
    }
    const std::string password = http::textField(body, "newPassword");
    // Checked before the code is consumed, so a refused password leaves the code usable for
    // another try.
    if (const std::string refusal = passwordRefusal(password); !refusal.empty()) {
        http::replyServiceError(res, 400, refusal);
        return;
    }
    // Another request may have used the code since find(). The loser of that race gets the error
    // and does not set its password.
    if (!m_deps.challenges.consume(code)) {
        http::replyServiceError(res, 400, "INVALID_OOB_CODE");
        return;
    }
    // No ID token is involved: the uid comes from the challenge, read before its row was deleted.
    m_deps.users.setPassword(challenge->uid, password);
    http::replyJson(res, 200,
                    {{"email", challenge->data.value("email", "")}, {"requestType", "PASSWORD_RESET"}});
}

void IdentityToolkitService::deleteAccount(const nlohmann::json& body, httplib::Response& res) {
    SessionTokens::IdTokenClaims claims;
    const auto user = signedInUser(body, res, &claims);
    if (!user || !recentEnough(claims.authTime, res)) {
        return;
    }
    // Sessions are revoked while the account still exists, so a failure between the two steps
    // leaves a user without sessions, not sessions without a user.
    m_deps.tokens.revokeAll(user->uid);
    m_deps.users.remove(user->uid);
    http::replyJson(res, 200, {{"kind", "identitytoolkit#DeleteAccountResponse"}});
}

void IdentityToolkitService::startEnrollment(const nlohmann::json& body, httplib::Response& res) {
    SessionTokens::IdTokenClaims claims;
    const auto user = enrollingUser(body, res, claims);
    if (!user) {
        return;
    }
    if (!user->emailVerified) {
        http::replyServiceError(res, 400,
                                "UNVERIFIED_EMAIL : Need to verify email first before enrolling "
                                "second factors.");
        return;
    }
    if (!recentEnough(claims.authTime, res)) {
        return;
    }
    // value() gives the default when the key is missing, but a peer may also send text or a number
    // under it, hence the is_object() test on the next line.
    const auto info = body.value("phoneEnrollmentInfo", nlohmann::json::object());
    const std::string phone = info.is_object() ? http::textField(info, "phoneNumber") : std::string();
    // Also catches a missing number or an info of the wrong type, since both leave phone empty and
    // the pattern needs at least eight characters.
    if (!plausiblePhone(phone)) {
        http::replyServiceError(res, 400, "INVALID_PHONE_NUMBER : Invalid format.");
        return;
    }
    const std::string code = ChallengeStore::smsCode();
    // The number is stored beside the code, so finalizeEnrollment() enrolls the phone that got the
    // message and not one named later by the client.
    const std::string session = m_deps.challenges.create(
        kEnrollmentKind, user->uid, {{"phone", phone}, {"code", code}}, kEnrollmentLifetime);
    m_deps.outbox.send(Outbox::Channel::sms, phone, {{"purpose", "enrollment"}, {"code", code}});
    // The client gets the session id and the phone gets the code; finishing the enrollment takes
    // both.
    http::replyJson(res, 200, {{"phoneSessionInfo", {{"sessionInfo", session}}}});
}

void IdentityToolkitService::finalizeEnrollment(const nlohmann::json& body, httplib::Response& res) {
    SessionTokens::IdTokenClaims claims;
    const auto user = enrollingUser(body, res, claims);
    if (!user || !recentEnough(claims.authTime, res)) {
        return;
    }
    const auto info = body.value("phoneVerificationInfo", nlohmann::json::object());
    const std::string session = info.is_object() ? http::textField(info, "sessionInfo") : std::string();
    const auto challenge = m_deps.challenges.find(kEnrollmentKind, session);
    // The session must belong to the user of the ID token. One that belongs to somebody else gets
    // the same error as an unknown one as long as it has not expired.
    if (!challenge || challenge->uid != user->uid) {
        http::replyServiceError(res, 400,
                                m_deps.challenges.expired(kEnrollmentKind, session) ? "SESSION_EXPIRED"
                                                                                    : "INVALID_SESSION_INFO");
        return;
    }
    // info is an object here, because otherwise session would be empty and the lookup above would
    // have failed. startEnrollment() stores six digits, so a missing code, read as empty, cannot
    // match.
    if (challenge->data.value("code", "") != http::textField(info, "code")) {
        http::replyServiceError(res, 400, "INVALID_CODE");
        return;
    }
    // Comes before addFactor(), so two requests with the same code cannot add the phone twice.
    if (!m_deps.challenges.consume(session)) {
        http::replyServiceError(res, 400, "INVALID_SESSION_INFO");
        return;
    }
    m_deps.users.addFactor(user->uid, challenge->data.value("phone", ""),
                           http::textField(body, "displayName"));
    // The old sign-in time is passed on. Adding a factor is not a new sign-in and must not restart
    // the period recentEnough() measures.
    http::replyJson(res, 200, sessionReply(*user, claims.authTime, claims.signInProvider));
}

void IdentityToolkitService::startMfaSignIn(const nlohmann::json& body, httplib::Response& res) {
    SmsSignIn::Error error = SmsSignIn::Error::none;
    // The pending credential says whose sign-in this is and the enrollment id picks the phone, so
    // no ID token is needed; the user has none yet. error tells the reason when no session comes
    // back.
    const auto session = m_deps.smsSignIn.sendCode(http::textField(body, "mfaPendingCredential"),
                                                   http::textField(body, "mfaEnrollmentId"), error);
    if (!session) {
        http::replyServiceError(res, 400, SmsSignIn::message(error));
        return;
    }
    http::replyJson(res, 200, {{"phoneResponseInfo", {{"sessionInfo", *session}}}});
}

void IdentityToolkitService::finalizeMfaSignIn(const nlohmann::json& body, httplib::Response& res) {
    const auto info = body.value("phoneVerificationInfo", nlohmann::json::object());
    SmsSignIn::Error error = SmsSignIn::Error::none;
    const auto uid = info.is_object() ? m_deps.smsSignIn.verify(http::textField(body, "mfaPendingCredential"),
                                                                http::textField(info, "sessionInfo"),
                                                                http::textField(info, "code"), error)
                                      : std::nullopt;
    const auto user = uid ? m_deps.users.byUid(*uid) : std::nullopt;
    // Two failures meet here: a refused code, which sets error, and an account deleted after the
    // password step, where error is still none.
    if (!user) {
        http::replyServiceError(
            res, 400, error == SmsSignIn::Error::none ? "USER_NOT_FOUND" : SmsSignIn::message(error));
        return;
    }
    // signInWithPassword() made this test too, but the account may have been disabled while the
    // user waited for the SMS.
    if (user->disabled) {
        http::replyServiceError(res, 400, "USER_DISABLED");
        return;
    }
    // Pending credentials are issued in signInWithPassword(), so the password provider is the
    // right one to record. The sign-in time is now, when the second factor was passed, and the
    // reply passes on just the two tokens.
    const auto reply = sessionReply(*user, m_deps.clock.now(), SessionTokens::kPasswordProvider);
    http::replyJson(res, 200, {{"idToken", reply["idToken"]}, {"refreshToken", reply["refreshToken"]}});
}

void IdentityToolkitService::refreshToken(const httplib::Request& req, httplib::Response& res) {
    std::string grantType = req.get_param_value("grant_type");
    std::string refreshToken = req.get_param_value("refresh_token");
    // A JSON object replaces both form values, even when it lacks one of the fields, so the two
    // forms are not mixed.
    if (const auto body = http::objectBody(req)) {
        grantType = http::textField(*body, "grant_type");
        refreshToken = http::textField(*body, "refresh_token");
    }
    if (grantType != "refresh_token") {
        http::replyServiceError(res, 400, "INVALID_GRANT_TYPE");
        return;
    }
    if (refreshToken.empty()) {
        http::replyServiceError(res, 400, "MISSING_REFRESH_TOKEN");
        return;
    }
    SessionTokens::RefreshError error = SessionTokens::RefreshError::none;
    std::string uid;
    // uid is filled in by refresh(), because the reply has to name the user and the session does
    // not carry the uid here.
    const auto session = m_deps.tokens.refresh(refreshToken, error, uid);
    if (!session) {
        http::replyServiceError(res, 400, refreshRefusal(error));
        return;
    }
    // This endpoint uses names with underscores, unlike sessionReply(). The same ID token goes out
    // as access_token and as id_token, and the lifetime is sent as text.
    http::replyJson(res, 200,
                    {{"access_token", session->idToken},
                     {"expires_in", std::to_string(session->expiresIn)},
                     {"token_type", "Bearer"},
                     {"refresh_token", session->refreshToken},
                     {"id_token", session->idToken},
                     {"user_id", uid},
                     {"project_id", m_deps.projectNumber}});
}

} // namespace quorvantis::backend
