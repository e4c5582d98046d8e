#pragma once

#include "auth/challenge_store.h"
#include "auth/session_tokens.h"
#include "auth/sms_sign_in.h"
#include "auth/user_store.h"
#include "core/outbox.h"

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
    };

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

    // The signed-in user of an "idToken" member, or an error reply and nothing.
    std::optional<UserRecord> signedInUser(const nlohmann::json& body, httplib::Response& res,
                                           SessionTokens::IdTokenClaims* claims = nullptr);
    // The signed-in user of a session whose first factor allows a second one.
    std::optional<UserRecord> enrollingUser(const nlohmann::json& body, httplib::Response& res,
                                            SessionTokens::IdTokenClaims& claims);
    bool recentEnough(std::int64_t authTime, httplib::Response& res) const;
    nlohmann::json sessionReply(const UserRecord& user, std::int64_t authTime,
                                const std::string& signInProvider);
    void applyVerifyEmail(const std::string& oobCode, httplib::Response& res);

    Dependencies m_deps;
};

} // namespace quorvantis::backend
