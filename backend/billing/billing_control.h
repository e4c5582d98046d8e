#pragma once

#include "billing/billing_services.h"

#include <httplib.h>

namespace quorvantis::backend {

// The control interface's part for billing: promotion and affiliate codes, the open checkouts, a payment
// made without the page, and an account's referral settings.
class BillingControl {
public:
    explicit BillingControl(BillingServices& billing);
    void registerRoutes(httplib::Server& server);

private:
    void putPromotion(const httplib::Request& req, httplib::Response& res);
    void listCheckouts(const httplib::Request& req, httplib::Response& res);
    void completeCheckout(const httplib::Request& req, httplib::Response& res);
    void putReferral(const httplib::Request& req, httplib::Response& res);

    BillingServices& m_billing;
};

} // namespace quorvantis::backend
