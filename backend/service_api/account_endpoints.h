#pragma once

#include "auth/session_tokens.h"
#include "auth/sms_sign_in.h"
#include "auth/user_store.h"
#include "service_api/account_erasure.h"

#include <functional>
#include <httplib.h>
#include <string>
#include <vector>

namespace quorvantis::backend {

// The service's own sign-in and account endpoints: "/auth/login", "/auth/verify", "/auth/request-sms",
// "/auth/verify-sms" and "/account/delete".
class AccountEndpoints {
public:
    // The workspaces the user owns that still have other members; they block a deletion.
    using OwnedSharedWorkspaces = std::function<std::vector<std::string>(const std::string& uid)>;

    AccountEndpoints(UserStore& users, SessionTokens& tokens, SmsSignIn& smsSignIn, AccountErasure& erasure);
    void registerRoutes(httplib::Server& server);
    // Until workspaces are stored, nobody owns one.
    void setOwnedSharedWorkspaces(OwnedSharedWorkspaces query) { m_ownedSharedWorkspaces = std::move(query); }

private:
    void login(const httplib::Request& req, httplib::Response& res);
    void verify(const httplib::Request& req, httplib::Response& res);
    void requestSms(const httplib::Request& req, httplib::Response& res);
    void verifySms(const httplib::Request& req, httplib::Response& res);
    void deleteAccount(const httplib::Request& req, httplib::Response& res);

    UserStore& m_users;
    SessionTokens& m_tokens;
    SmsSignIn& m_smsSignIn;
    AccountErasure& m_erasure;
    OwnedSharedWorkspaces m_ownedSharedWorkspaces;
};

} // namespace quorvantis::backend
