#pragma once

#include "anchoring/anchoring_services.h"
#include "auth/session_tokens.h"
#include "billing/billing_services.h"
#include "core/database.h"

#include <functional>
#include <httplib.h>
#include <string>

namespace quorvantis::backend {

// The service API of billing: "/billing/info" gives the caller's credits, storage, plan, subscription and
// histories, "/billing/checkout" prepares a checkout and answers its page's address, and
// "/billing/cancel-subscription" cancels at the period's end, "/referral/me" gives the caller's referral
// status, "/referral/apply" enters another account's code and "/account/activate" activates the account
// once; each needs the caller's ID token. The
// checkout pages under "/checkout/" stand in for the payment provider's and need none.
class BillingEndpoints {
public:
    using Origin = std::function<std::string()>;

    BillingEndpoints(Database& db, SessionTokens& tokens, AnchoringServices& anchoring,
                     BillingServices& billing, Origin origin);
    void registerRoutes(httplib::Server& server);

private:
    void info(const httplib::Request& req, httplib::Response& res);
    void checkout(const httplib::Request& req, httplib::Response& res);
    void cancelSubscription(const httplib::Request& req, httplib::Response& res);
    void checkoutPage(const httplib::Request& req, httplib::Response& res);
    void payCheckout(const httplib::Request& req, httplib::Response& res);
    void referralStatus(const httplib::Request& req, httplib::Response& res);
    void applyReferral(const httplib::Request& req, httplib::Response& res);
    void activateAccount(const httplib::Request& req, httplib::Response& res);
    // The caller's uid, or empty after answering 401.
    std::string caller(const httplib::Request& req, httplib::Response& res);

    Database& m_db;
    SessionTokens& m_tokens;
    AnchoringServices& m_anchoring;
    BillingServices& m_billing;
    Origin m_origin;
};

} // namespace quorvantis::backend
