/*
 * Answers the client's requests on billing, referrals and account activation, and serves the
 * checkout pages. Account routes first turn the bearer token into a uid with caller() and stop
 * when it is empty, as the 401 is then already written. checkout() hands out a URL with the new
 * checkout's id, and that id alone leads the page and its payment to the checkout, without a
 * token. The billing rules live in the services; the code here chooses the status and shapes the
 * JSON or HTML.
 */
#include "billing/billing_endpoints.h"

#include "billing/checkout_page.h"
#include "billing/checkout_request.h"
#include "core/http_exchange.h"

#include <nlohmann/json.hpp>

namespace quorvantis::backend {

namespace {

using nlohmann::ordered_json;

constexpr char kHtml[] = "text/html; charset=utf-8";

// In the order the keys were set.
void replyOrdered(httplib::Response& res, int status, const ordered_json& body) {
    http::replyBody(res, status, body.dump(), "application/json; charset=utf-8");
}

// The refusal carries a short code for the client to act on, unlike replyApiError(), which is
// given a message.
void replyCode(httplib::Response& res, int status, const char* code) {
    http::replyJson(res, status, {{"code", code}});
}

// Absent values are shown in two ways. Without a subscription, plan and subscriptionId are present
// as null, while subscriptionPeriodEnd and subscriptionStart are left out altogether.
ordered_json profileOf(std::int64_t credits, std::int64_t usedBytes, std::int64_t limitBytes,
                       const SubscriptionStore::Subscription& subscription) {
    // Generic, so that it serves optionals of different value types.
    const auto optional = [](const auto& value) {
        return value ? ordered_json(*value) : ordered_json(nullptr);
    };
    ordered_json profile = {{"credits", credits},
                            {"storageUsedBytes", usedBytes},
                            {"storageLimitBytes", limitBytes},
                            {"plan", optional(subscription.plan)},
                            {"subscriptionId", optional(subscription.subscriptionId)}};
    if (subscription.periodEndMs) {
        profile["subscriptionPeriodEnd"] = *subscription.periodEndMs;
    }
    if (subscription.periodStartMs) {
        profile["subscriptionStart"] = *subscription.periodStartMs;
    }
    profile["cancelAtPeriodEnd"] = subscription.cancelAtPeriodEnd;
    return profile;
}

} // namespace

// origin is kept as a function and called for each new checkout, because the server's port is not
// yet known when this object is made.
BillingEndpoints::BillingEndpoints(Database& db, SessionTokens& tokens, AnchoringServices& anchoring,
                                   BillingServices& billing, Origin origin)
    : m_db(db)
    , m_tokens(tokens)
    , m_anchoring(anchoring)
    , m_billing(billing)
    , m_origin(std::move(origin)) {}

void BillingEndpoints::registerRoutes(httplib::Server& server) {
    server.Get("/billing/info",
               [this](const httplib::Request& req, httplib::Response& res) { info(req, res); });
    server.Post("/billing/checkout",
                [this](const httplib::Request& req, httplib::Response& res) { checkout(req, res); });
    server.Post("/billing/cancel-subscription", [this](const httplib::Request& req, httplib::Response& res) {
        cancelSubscription(req, res);
    });
    server.Get("/referral/me",
               [this](const httplib::Request& req, httplib::Response& res) { referralStatus(req, res); });
    server.Post("/referral/apply",
                [this](const httplib::Request& req, httplib::Response& res) { applyReferral(req, res); });
    server.Post("/account/activate",
                [this](const httplib::Request& req, httplib::Response& res) { activateAccount(req, res); });
    // Only 32 lower-case hex digits match, so an id of another length or with capitals does not
    // reach the handler.
    server.Get(R"(/checkout/([0-9a-f]{32}))",
               [this](const httplib::Request& req, httplib::Response& res) { checkoutPage(req, res); });
    server.Post(R"(/checkout/([0-9a-f]{32})/pay)",
                [this](const httplib::Request& req, httplib::Response& res) { payCheckout(req, res); });
}

// An empty result means that the reply is finished, so the calling handler has to return without
// writing to res.
std::string BillingEndpoints::caller(const httplib::Request& req, httplib::Response& res) {
    const auto claims = m_tokens.verifyIdToken(http::bearerToken(req));
    if (!claims) {
        http::replyApiError(res, 401, "Non authentifié.");
        return {};
    }
    return claims->uid;
}

void BillingEndpoints::info(const httplib::Request& req, httplib::Response& res) {
    const std::string uid = caller(req, res);
    if (uid.empty()) {
        return;
    }
    ordered_json consumptions = ordered_json::array();
    ordered_json purchases = ordered_json::array();
    ordered_json profile;
    // One state for the balance, the storage, the subscription and the lists.
    m_db.inTransaction([&] {
        // Comes first in the transaction, so that whatever it changes already shows in the lists,
        // balance and storage read below.
        const SubscriptionStore::Subscription subscription = m_billing.settle(uid);
        for (const auto& consumption : m_anchoring.credits().consumptions(uid)) {
            const auto anchoring = m_anchoring.anchorings().find(uid, consumption.fingerprint);
            // A consumption whose anchoring is not found is shown as proofOnly.
            const bool fullArchive = anchoring && anchoring->fullArchive;
            ordered_json row = {{"id", consumption.fingerprint}};
            if (consumption.title) {
                row["title"] = *consumption.title;
            }
            row["anchoringType"] = fullArchive ? "fullArchive" : "proofOnly";
            row["cost"] = consumption.credits;
            // consumedAt is in seconds and the reply in milliseconds, as with the purchases below:
            // 1700000000 becomes 1700000000000.
            row["timestamp"] = consumption.consumedAt * 1000;
            consumptions.push_back(std::move(row));
        }
        for (const auto& purchase : m_billing.purchases().purchases(uid)) {
            // The amount leaves as euros, so 999 cents are shown as 9.99.
            purchases.push_back({{"id", purchase.id},
                                 {"packId", purchase.packId},
                                 {"status", purchase.status},
                                 {"creditsAdded", purchase.creditsAdded},
                                 {"amountPaidEur", static_cast<double>(purchase.amountCents) / 100},
                                 {"timestamp", purchase.timestampMs}});
        }
        profile = profileOf(m_anchoring.credits().balance(uid), m_anchoring.quotas().usedBytes(uid),
                            m_anchoring.quotas().limitBytes(uid), subscription);
    });
    const ordered_json body = {
        {"profile", profile}, {"consumptions", consumptions}, {"purchases", purchases}, {"arweaveRate", 2.0}};
    replyOrdered(res, 200, body);
}

void BillingEndpoints::checkout(const httplib::Request& req, httplib::Response& res) {
    const std::string uid = caller(req, res);
    if (uid.empty()) {
        return;
    }
    // Whatever is wrong with the body, the client gets the same code.
    const auto request = CheckoutRequest::parse(req.body);
    if (!request) {
        replyCode(res, 400, "checkout_failed");
        return;
    }
    std::int64_t percentOff = 0;
    if (!request->promoCode.empty()) {
        // Has to come before the find() below, whose result is used without a check and so needs a
        // code that exists. The reason for a refusal goes to the client as its code. Without a
        // promo code both steps are skipped and percentOff stays 0.
        if (const auto refusal = m_billing.promotions().refusal(request->promoCode, uid)) {
            replyCode(res, 400, refusal->c_str());
            return;
        }
        percentOff = m_billing.promotions().find(request->promoCode)->percentOff;
    }
    // The discounted price is worked out now and handed to the checkout, so a later change to the
    // promotion does not alter the amount passed here.
    const auto opened = m_billing.checkouts().open(uid, *request->pack, request->promoCode,
                                                   request->pack->amountCents(percentOff));
    http::replyJson(res, 200, {{"url", m_origin() + "/checkout/" + opened.id}});
}

void BillingEndpoints::cancelSubscription(const httplib::Request& req, httplib::Response& res) {
    const std::string uid = caller(req, res);
    if (uid.empty()) {
        return;
    }
    // Carries the result out of the transaction, so the reply is written after it has ended. It
    // stays empty when no subscription is running.
    std::optional<SubscriptionStore::Subscription> cancelled;
    m_db.inTransaction([&] {
        // Settling, testing and storing share one transaction, so the subscription cannot change
        // between the test and the write.
        SubscriptionStore::Subscription subscription = m_billing.settle(uid);
        if (subscription.running()) {
            // Only the flag is set and the subscription goes on running. Cancelling again while it
            // runs therefore gives the same reply.
            subscription.cancelAtPeriodEnd = true;
            m_billing.subscriptions().put(uid, subscription);
            cancelled = subscription;
        }
    });
    if (!cancelled) {
        replyCode(res, 404, "no_subscription");
        return;
    }
    // periodEndMs is read without a test, so a running subscription has to have one.
    http::replyJson(res, 200,
                    {{"cancelAtPeriodEnd", true}, {"subscriptionPeriodEnd", *cancelled->periodEndMs}});
}

void BillingEndpoints::checkoutPage(const httplib::Request& req, httplib::Response& res) {
    const auto checkout = m_billing.checkouts().find(req.matches[1]);
    // A checkout whose pack is null has nothing to show or price, so it gets the same page as an
    // unknown id.
    if (!checkout || checkout->pack == nullptr) {
        http::replyBody(res, 404, CheckoutPage::missing(), kHtml);
        return;
    }
    // Looking at a paid checkout is no error and gives 200; trying to pay it again in
    // payCheckout() gives 409 with the same page.
    http::replyBody(res, 200, checkout->paid ? CheckoutPage::alreadyPaid() : CheckoutPage::payment(*checkout),
                    kHtml);
}

void BillingEndpoints::payCheckout(const httplib::Request& req, httplib::Response& res) {
    // The page shown depends only on what pay() reports, so sending the form twice shows the paid
    // page once and the already-paid page after that.
    switch (m_billing.pay(req.matches[1])) {
    case BillingServices::Payment::paid:
        http::replyBody(res, 200, CheckoutPage::paid(), kHtml);
        return;
    case BillingServices::Payment::alreadyPaid:
        http::replyBody(res, 409, CheckoutPage::alreadyPaid(), kHtml);
        return;
    case BillingServices::Payment::unknown:
        http::replyBody(res, 404, CheckoutPage::missing(), kHtml);
        return;
    }
}

void BillingEndpoints::referralStatus(const httplib::Request& req, httplib::Response& res) {
    const std::string uid = caller(req, res);
    if (uid.empty()) {
        return;
    }
    replyOrdered(res, 200, m_billing.referrals().status(uid));
}

void BillingEndpoints::applyReferral(const httplib::Request& req, httplib::Response& res) {
    const std::string uid = caller(req, res);
    if (uid.empty()) {
        return;
    }
    // The body is passed on unread, and the referral programme decides both the status and the
    // reply, refusals included.
    const ReferralProgramme::Reply reply = m_billing.referrals().apply(uid, req.body);
    replyOrdered(res, reply.status, reply.body);
}

void BillingEndpoints::activateAccount(const httplib::Request& req, httplib::Response& res) {
    const std::string uid = caller(req, res);
    if (uid.empty()) {
        return;
    }
    replyOrdered(res, 200, m_billing.referrals().activate(uid));
}

} // namespace quorvantis::backend
