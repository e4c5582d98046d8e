#pragma once

#include "auth/challenge_store.h"
#include "auth/session_tokens.h"
#include "auth/sms_sign_in.h"
#include "auth/user_store.h"
#include "core/outbox.h"

#include <functional>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quorvantis::backend {

// The hosted authentication's public REST interface (accounts, second-factor enrolment and sign-in, token
// refresh), laid out under its host names as the vendor's local emulators do.
class IdentityToolkitService {
public:
    struct Dependencies {
        UserStore& users;
        SessionTokens& tokens;
        ChallengeStore& challenges;
        SmsSignIn& smsSignIn;
        Outbox& outbox;
        const BackendClock& clock;
        // On, as the hosted service is by default: a password sign-in and a reset mail never tell whether an
        // address has an account.
        bool emailEnumerationProtection = true;
        // What the token refresh names the project by.
        std::string projectNumber;
        // The stand-in's own origin, which the action links of its e-mails point at.
        std::function<std::string()> origin;
    };

    // Where the action link of an e-mail leads: the page that applies its code, as the hosted service's
    // auth domain serves it.
    static constexpr char kActionPath[] = "/__/auth/action";

    // Changing the password, the e-mail, the second factors or deleting needs a sign-in this recent.
    static constexpr std::int64_t kRecentLoginSeconds = 300;

    explicit IdentityToolkitService(Dependencies deps);
    void registerRoutes(httplib::Server& server);

private:
    using Handler = void (IdentityToolkitService::*)(const nlohmann::json&, httplib::Response&);
    void route(httplib::Server& server, const std::string& path, Handler handler);

    void signUp(const nlohmann::json& body, httplib::Response& res);
    void signInWithPassword(const nlohmann::json& body, httplib::Response& res);
    void signInWithCustomToken(const nlohmann::json& body, httplib::Response& res);
    void sendOobCode(const nlohmann::json& body, httplib::Response& res);
    void lookup(const nlohmann::json& body, httplib::Response& res);
    void update(const nlohmann::json& body, httplib::Response& res);
    void resetPassword(const nlohmann::json& body, httplib::Response& res);
    void deleteAccount(const nlohmann::json& body, httplib::Response& res);
    void startEnrollment(const nlohmann::json& body, httplib::Response& res);
    void finalizeEnrollment(const nlohmann::json& body, httplib::Response& res);
    void startMfaSignIn(const nlohmann::json& body, httplib::Response& res);
    void finalizeMfaSignIn(const nlohmann::json& body, httplib::Response& res);
    void refreshToken(const httplib::Request& req, httplib::Response& res);
    // The page an e-mail's action link opens: it applies a verification code and says how that went.
    void actionPage(const httplib::Request& req, httplib::Response& res);

    // The signed-in user of an "idToken" member, or an error reply and nothing.
    std::optional<UserRecord> signedInUser(const nlohmann::json& body, httplib::Response& res,
                                           SessionTokens::IdTokenClaims* claims = nullptr);
    // The signed-in user of a session whose first factor allows a second one.
    std::optional<UserRecord> enrollingUser(const nlohmann::json& body, httplib::Response& res,
                                            SessionTokens::IdTokenClaims& claims);
    bool recentEnough(std::int64_t authTime, httplib::Response& res) const;
    nlohmann::json sessionReply(const UserRecord& user, std::int64_t authTime,
                                const std::string& signInProvider);
    // The user whose address the code verified, or nothing and the refusal's message.
    std::optional<UserRecord> applyVerifyEmail(const std::string& oobCode, std::string& refusal);
    std::string actionLink(const std::string& oobCode, const nlohmann::json& settings) const;

    Dependencies m_deps;
};

} // namespace quorvantis::backend
