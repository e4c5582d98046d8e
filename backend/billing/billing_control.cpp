/*
 * Lets a test set up and drive billing: it stores promotion codes, lists open checkouts, pays one
 * without the page and changes an account's referral settings. The handlers keep no state and work
 * through the BillingServices they are given. Those that take a body check all of it before they
 * write, so a refused request changes nothing.
 */
#include "billing/billing_control.h"

#include "billing/referral_patch.h"
#include "core/http_exchange.h"

#include <limits>

namespace quorvantis::backend {

namespace {

// An integer member from low to high, fallback when absent; none otherwise.
std::optional<std::int64_t> boundedInteger(const nlohmann::json& body, const char* key, std::int64_t fallback,
                                           std::int64_t low, std::int64_t high) {
    // The fallback goes through the same checks as a given value. With a range of 0 to 100, 100 is
    // taken, while 101, 12.5, a text and an explicit null give none.
    const nlohmann::json value = body.value(key, nlohmann::json(fallback));
    if (!value.is_number_integer() || value.get<std::int64_t>() < low || value.get<std::int64_t>() > high) {
        return std::nullopt;
    }
    return value.get<std::int64_t>();
}

} // namespace

BillingControl::BillingControl(BillingServices& billing)
    : m_billing(billing) {}

void BillingControl::registerRoutes(httplib::Server& server) {
    // The group matches one path segment, which the handler reads as matches[1].
    server.Put(R"(/control/billing/promotions/([^/]+))",
               [this](const httplib::Request& req, httplib::Response& res) { putPromotion(req, res); });
    server.Get("/control/billing/checkouts",
               [this](const httplib::Request& req, httplib::Response& res) { listCheckouts(req, res); });
    server.Post(R"(/control/billing/checkouts/([^/]+)/complete)",
                [this](const httplib::Request& req, httplib::Response& res) { completeCheckout(req, res); });
    server.Put(R"(/control/referral/([^/]+))",
               [this](const httplib::Request& req, httplib::Response& res) { putReferral(req, res); });
}

void BillingControl::putPromotion(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    const std::string kind = body ? http::textField(*body, "kind") : std::string();
    // Only an affiliate code changes the kind and sets an owner; a promo code keeps the defaults.
    PromotionStore::Promotion promotion;
    promotion.code = req.matches[1];
    if (kind == "affiliate") {
        promotion.kind = PromotionStore::Kind::affiliate;
        promotion.ownerUid = http::textField(*body, "ownerUid");
    }
    const auto percentOff = body ? boundedInteger(*body, "percentOff", 0, 0, 100) : std::nullopt;
    // An absent useLimit means 1. A given 0 is accepted, and the only upper limit is that of the
    // 64-bit type.
    const auto useLimit =
        body ? boundedInteger(*body, "useLimit", 1, 0, std::numeric_limits<std::int64_t>::max())
             : std::nullopt;
    // An affiliate code needs an owner, so one without ownerUid is refused just like an unknown
    // kind. A missing body leaves kind empty and ends here too.
    const bool known = kind == "promo" || (kind == "affiliate" && !promotion.ownerUid.empty());
    if (!known || !percentOff || !useLimit) {
        http::replyApiError(
            res, 400,
            "kind: promo (useLimit: an integer of 0 or more) or affiliate (ownerUid: a text); "
            "percentOff: an integer from 0 to 100");
        return;
    }
    promotion.percentOff = *percentOff;
    promotion.useLimit = *useLimit;
    m_billing.promotions().put(promotion);
    http::replyJson(res, 200, {{"code", promotion.code}});
}

void BillingControl::listCheckouts(const httplib::Request&, httplib::Response& res) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& checkout : m_billing.checkouts().openCheckouts()) {
        // The pack pointer can be null, in which case packId is an empty text. Amounts are kept in
        // whole cents and turned into euros only for the reply: 1250 becomes 12.5.
        list.push_back({{"id", checkout.id},
                        {"uid", checkout.uid},
                        {"packId", checkout.pack != nullptr ? checkout.pack->id : ""},
                        {"promoCode", checkout.promoCode},
                        {"amountEur", static_cast<double>(checkout.amountCents) / 100}});
    }
    http::replyJson(res, 200, list);
}

void BillingControl::completeCheckout(const httplib::Request& req, httplib::Response& res) {
    // The same pay() that the checkout page's button reaches, so both ways have the same effect,
    // and a second payment is answered with 409 instead of being made again.
    switch (m_billing.pay(req.matches[1])) {
    case BillingServices::Payment::paid:
        http::replyJson(res, 200, {{"paid", true}});
        return;
    case BillingServices::Payment::alreadyPaid:
        http::replyApiError(res, 409, "checkout already paid");
        return;
    case BillingServices::Payment::unknown:
        http::replyApiError(res, 404, "no such checkout");
        return;
    }
}

void BillingControl::putReferral(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    // The body is checked before the user is looked up, so a bad body gives 400 even for an
    // unknown uid.
    const auto patch = body ? ReferralPatch::fromControlBody(*body) : std::nullopt;
    if (!patch) {
        http::replyApiError(res, 400,
                            "freeCreditsEligible: a boolean or null; ineligibleReason: a text or null; "
                            "canApplyUntil: milliseconds or null; shareUrl: a boolean");
        return;
    }
    if (!m_billing.referrals().patch(req.matches[1], *patch)) {
        http::replyApiError(res, 404, "no such user");
        return;
    }
    // matches[1] is a regex sub-match, so it is made a string before it goes into the JSON.
    http::replyJson(res, 200, {{"uid", std::string(req.matches[1])}});
}

} // namespace quorvantis::backend
