/*
 * Exercises the billing routes over HTTP, from opening a checkout to the credits, plan and
 * purchases that follow from paying it. The usual path is to open a checkout for a pack, take the
 * id from its address, pay on the page or complete it through the control route, and read the
 * result from the caller's billing info. Tests about subscription periods move the backend's
 * clock, which also requires new ID tokens. Some tests reach into the server object for its clock,
 * its origin or the promotion records that the HTTP answers do not show.
 */
#include "backend_client.h"
#include "billing/billing_pack.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>

using nlohmann::json;
using quorvantis::backend::BillingPack;
using quorvantis::testing::BackendClient;

namespace {
namespace QV_UNIT_ID {

// Subscription and purchase times are in milliseconds, while the backend's clock counts seconds.
constexpr std::int64_t kDayMs = 24 * 3600 * 1000;

// The stand-in with two signed-up users, talking to the billing routes with their ID tokens.
class CheckoutEndpointsTest : public ::testing::Test {
protected:
    // Must stay the first member: members are initialised in the order of declaration, and both
    // sign-ups below use it.
    BackendClient backend;
    json anna = backend.signUp("anna@example.org");
    json ben = backend.signUp("ben@example.org");

    static std::string uidOf(const json& user) { return user["localId"]; }
    // Takes the body as text rather than JSON, so that tests can also send malformed bodies.
    BackendClient::Reply post(const std::string& path, const std::string& body, const json& user) {
        return reply(backend.client->Post(path.c_str(), BackendClient::bearer(user["idToken"]), body,
                                          "application/json"));
    }
    BackendClient::Reply info(const json& user) {
        return reply(backend.client->Get("/billing/info", BackendClient::bearer(user["idToken"])));
    }
    BackendClient::Reply checkout(const json& user, const json& body) {
        return post("/billing/checkout", body.dump(), user);
    }
    // The id at the end of a checkout's address.
    std::string openCheckout(const json& user, const json& body) {
        const auto reply = checkout(user, body);
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // and the caller goes on with whatever id results.
        EXPECT_EQ(reply.status, 200) << reply.raw;
        const std::string url = reply.body.value("url", std::string());
        return url.substr(url.rfind('/') + 1);
    }
    // The page is reached by the checkout's id alone, with no ID token sent. The same holds for
    // pay.
    BackendClient::Reply page(const std::string& id) {
        return reply(backend.client->Get(("/checkout/" + id).c_str()));
    }
    // Sends what the page's own form would: a POST with no fields.
    BackendClient::Reply pay(const std::string& id) {
        return reply(backend.client->Post(("/checkout/" + id + "/pay").c_str(), "",
                                          "application/x-www-form-urlencoded"));
    }
    void putPromotion(const std::string& code, const json& body) {
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(backend.put("/control/billing/promotions/" + code, body).status, 200);
    }
    // ID tokens last an hour: both users' are refreshed after the clock moves.
    void advanceDays(int days) {
        ASSERT_EQ(backend.post("/control/clock", {{"advanceSeconds", days * 24 * 3600}}).status, 200);
        // Writes the new tokens into the members themselves. A copy of a user made before the
        // clock moved would keep the old one.
        for (json* user : {&anna, &ben}) {
            (*user)["idToken"] = backend.refresh((*user)["refreshToken"]).body["id_token"];
        }
    }
    json profile(const json& user) { return info(user).body["profile"]; }

private:
    static BackendClient::Reply reply(const httplib::Result& result) {
        // No answer at all gives a default Reply. Parsing without exceptions lets HTML pages
        // through as well, and tests of those look at raw instead of body.
        if (!result) {
            return {};
        }
        return {result->status, json::parse(result->body, nullptr, false), result->body};
    }
};

TEST_F(CheckoutEndpointsTest, TheBillingRoutesNeedTheCallersIdToken) {
    const json stranger = {{"idToken", "not-a-token"}};
    EXPECT_EQ(checkout(stranger, {{"packId", "tarsil"}}).status, 401);
    EXPECT_EQ(post("/billing/cancel-subscription", "", stranger).status, 401);
    EXPECT_EQ(backend.post("/billing/checkout", {{"packId", "tarsil"}}).status, 401);
    // The refused calls must not have left a checkout behind.
    EXPECT_EQ(backend.get("/control/billing/checkouts").body, json::array());
}

TEST_F(CheckoutEndpointsTest, AnythingButAKnownPackIsCheckoutFailed) {
    // "pro" is no known pack, and "Tarsil" shows that pack ids are case-sensitive. The last body
    // names a valid pack but gives its code as a number.
    for (const char* body : {R"({"packId":"pro"})", R"({"packId":"Tarsil"})", R"({})", R"([])", "not json",
                             R"({"packId":"tarsil","promoCode":7})"}) {
        SCOPED_TRACE(body);
        const auto reply = post("/billing/checkout", body, anna);
        EXPECT_EQ(reply.status, 400);
        // Compares the raw text, so each kind of bad request has to give exactly the same answer.
        EXPECT_EQ(reply.raw, R"({"code":"checkout_failed"})");
    }
}

TEST_F(CheckoutEndpointsTest, AnswersTheAddressOfAPaymentPageOfItsOwn) {
    const auto reply = checkout(anna, {{"packId", "tarsil"}});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    const std::string url = reply.body["url"];
    // The dots of the origin are escaped, since a bare dot in the pattern would match any
    // character. The id is 32 lower-case hexadecimal digits.
    const std::regex shape("^" + std::regex_replace(backend.server->origin(), std::regex(R"([.])"), R"(\.)") +
                           "/checkout/[0-9a-f]{32}$");
    EXPECT_TRUE(std::regex_match(url, shape)) << url;
    const std::string id = url.substr(url.rfind('/') + 1);
    // A second checkout for the same pack gets an id of its own and leaves the first one open,
    // which is why the list below holds two.
    EXPECT_NE(openCheckout(anna, {{"packId", "tarsil"}}), id);

    const auto shown = page(id);
    EXPECT_EQ(shown.status, 200);
    EXPECT_NE(shown.raw.find("Tarsil"), std::string::npos);
    // The escaped bytes are the euro sign in UTF-8.
    EXPECT_NE(shown.raw.find("9.90 \xE2\x82\xAC"), std::string::npos);
    EXPECT_NE(shown.raw.find(R"(<form method="post" action="/checkout/)" + id + R"(/pay">)"),
              std::string::npos);
    EXPECT_NE(shown.raw.find(">Payer</button>"), std::string::npos);
    // Thirty-two zeros have the form of an id but name no checkout.
    EXPECT_EQ(page(std::string(32, '0')).status, 404);
    EXPECT_EQ(pay(std::string(32, '0')).status, 404);

    const auto open = backend.get("/control/billing/checkouts").body;
    ASSERT_EQ(open.size(), 2u);
    // The first one opened is listed first.
    EXPECT_EQ(open[0]["id"], id);
    EXPECT_EQ(open[0]["uid"], uidOf(anna));
    EXPECT_EQ(open[0]["packId"], "tarsil");
    EXPECT_EQ(open[0]["amountEur"], 9.9);
}

TEST_F(CheckoutEndpointsTest, PayingTarsilCreditsOneAndRecordsOnePurchase) {
    const std::string id = openCheckout(anna, {{"packId", "tarsil"}});
    // Seconds to milliseconds, read before paying so that the purchase's timestamp cannot be
    // earlier.
    const std::int64_t paidAt = backend.server->clock().now() * 1000;
    const auto paid = pay(id);
    EXPECT_EQ(paid.status, 200);
    EXPECT_NE(paid.raw.find("Paiement reçu"), std::string::npos);

    const auto body = info(anna).body;
    // A new account starts with 10 credits, and this pack adds 1.
    EXPECT_EQ(body["profile"]["credits"], 11);
    // The pack is a single purchase, so it sets neither a plan nor a subscription.
    EXPECT_EQ(body["profile"]["plan"], nullptr);
    EXPECT_EQ(body["profile"]["subscriptionId"], nullptr);
    ASSERT_EQ(body["purchases"].size(), 1u);
    const json& purchase = body["purchases"][0];
    EXPECT_TRUE(purchase["id"].is_string());
    EXPECT_EQ(purchase["packId"], "tarsil");
    EXPECT_EQ(purchase["status"], "paid");
    EXPECT_EQ(purchase["creditsAdded"], 1);
    EXPECT_EQ(purchase["amountPaidEur"], 9.9);
    EXPECT_GE(purchase["timestamp"].get<std::int64_t>(), paidAt);
    EXPECT_TRUE(info(ben).body["purchases"].empty());

    // Once paid, the page says so and the checkout pays no more.
    EXPECT_EQ(pay(id).status, 409);
    EXPECT_NE(page(id).raw.find("déjà"), std::string::npos);
    EXPECT_EQ(backend.post("/control/billing/checkouts/" + id + "/complete", json::object()).status, 409);
    // Neither refused attempt, through the page or the control route, may credit the pack a second
    // time.
    EXPECT_EQ(profile(anna)["credits"], 11);
    // A paid checkout leaves the list of open ones.
    EXPECT_TRUE(backend.get("/control/billing/checkouts").body.empty());
}

TEST_F(CheckoutEndpointsTest, PayingVelmoraStartsAThirtyDaySubscription) {
    const std::string id = openCheckout(anna, {{"packId", "velmora"}});
    // Completes the checkout through the control route instead of the page, with the same effect
    // on the account.
    ASSERT_EQ(backend.post("/control/billing/checkouts/" + id + "/complete", json::object()).status, 200);
    EXPECT_EQ(backend.post("/control/billing/checkouts/" + std::string(32, 'a') + "/complete", json::object())
                  .status,
              404);
    const auto body = info(anna);
    // Refers into body, the answer fetched before the clock moves, so it still holds the first
    // period when the renewal is compared with it.
    const json& subscribed = body.body["profile"];
    // The 10 credits of a new account plus the 3 of this pack.
    EXPECT_EQ(subscribed["credits"], 13);
    EXPECT_EQ(subscribed["plan"], "velmora");
    EXPECT_TRUE(std::regex_match(subscribed["subscriptionId"].get<std::string>(),
                                 std::regex("^sub_[A-Za-z0-9]{24}$")))
        << subscribed;
    EXPECT_EQ(subscribed["subscriptionPeriodEnd"].get<std::int64_t>() -
                  subscribed["subscriptionStart"].get<std::int64_t>(),
              30 * kDayMs);
    EXPECT_EQ(subscribed["cancelAtPeriodEnd"], false);
    EXPECT_EQ(body.body["purchases"][0]["amountPaidEur"], 19.9);
    EXPECT_EQ(body.body["purchases"][0]["creditsAdded"], 3);

    // The period's end renews: three credits more and a purchase of the next period.
    advanceDays(31);
    // Day 31 lies past the first period's end on day 30 and before the second's on day 60, so
    // exactly one renewal is due: 13 + 3 = 16.
    const auto renewed = info(anna).body;
    EXPECT_EQ(renewed["profile"]["credits"], 16);
    EXPECT_EQ(renewed["profile"]["subscriptionId"], subscribed["subscriptionId"]);
    EXPECT_EQ(renewed["profile"]["subscriptionPeriodEnd"].get<std::int64_t>(),
              subscribed["subscriptionPeriodEnd"].get<std::int64_t>() + 30 * kDayMs);
    ASSERT_EQ(renewed["purchases"].size(), 2u);
    // The newest purchase comes first, so the renewal is at index 0.
    EXPECT_EQ(renewed["purchases"][0]["status"], "renewal");
    // The renewal is dated to the end of the old period, not to the later moment when it is read.
    EXPECT_EQ(renewed["purchases"][0]["timestamp"], subscribed["subscriptionPeriodEnd"]);
}

TEST_F(CheckoutEndpointsTest, ACancelledSubscriptionRunsToTheEndOfItsPeriodAndThenEnds) {
    const auto none = post("/billing/cancel-subscription", "", anna);
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(none.raw, R"({"code":"no_subscription"})");

    ASSERT_EQ(pay(openCheckout(anna, {{"packId", "velmora"}})).status, 200);
    const std::int64_t end = profile(anna)["subscriptionPeriodEnd"];
    const auto cancelled = post("/billing/cancel-subscription", "", anna);
    EXPECT_EQ(cancelled.status, 200);
    EXPECT_EQ(cancelled.body["cancelAtPeriodEnd"], true);
    EXPECT_EQ(cancelled.body["subscriptionPeriodEnd"], end);
    // Cancelling again is no error while the subscription still runs.
    EXPECT_EQ(post("/billing/cancel-subscription", "", anna).status, 200);
    EXPECT_EQ(post("/billing/cancel-subscription", "", ben).status, 404);
    const json running = profile(anna);
    EXPECT_EQ(running["cancelAtPeriodEnd"], true);
    EXPECT_EQ(running["plan"], "velmora");

    advanceDays(29);
    // Day 29 is still inside the paid period of 30 days. The two further days pass its end.
    EXPECT_EQ(profile(anna)["plan"], "velmora");
    advanceDays(2);
    const auto ended = info(anna);
    EXPECT_EQ(ended.body["profile"]["plan"], nullptr);
    EXPECT_EQ(ended.body["profile"]["subscriptionId"], nullptr);
    // Once ended, the period's end is missing from the profile altogether, whereas plan and
    // subscriptionId are present as null.
    EXPECT_FALSE(ended.body["profile"].contains("subscriptionPeriodEnd"));
    EXPECT_EQ(ended.body["profile"]["cancelAtPeriodEnd"], false);
    // No renewal took place: credits stay at 10 + 3, and the one purchase is the original one.
    EXPECT_EQ(ended.body["profile"]["credits"], 13);
    EXPECT_EQ(ended.body["purchases"].size(), 1u);
    EXPECT_EQ(post("/billing/cancel-subscription", "", anna).status, 404);
}

TEST_F(CheckoutEndpointsTest, EachRefusedCodeHasItsOwnErrorCode) {
    putPromotion("ONCE", {{"kind", "promo"}, {"useLimit", 1}, {"percentOff", 20}});
    putPromotion("NONE_LEFT", {{"kind", "promo"}, {"useLimit", 0}});
    putPromotion("affiliate_anna", {{"kind", "affiliate"}, {"ownerUid", uidOf(anna)}, {"percentOff", 10}});
    const std::string referred = uidOf(ben);
    // The test itself answers whether a user has a referral, with yes for ben alone, which makes
    // the conflict case below reachable. The uid is captured by value, so the function does not
    // depend on the local variable.
    backend.server->billing().promotions().setReferralApplied(
        [referred](const std::string& uid) { return uid == referred; });

    // A use counts once paid: anna's open checkout leaves the code to ben.
    const std::string annas = openCheckout(anna, {{"packId", "velmora"}, {"promoCode", "ONCE"}});
    // Anna's checkout holds the code but is unpaid, so its single use is still free. Her payment
    // on the next line then takes it.
    EXPECT_EQ(checkout(ben, {{"packId", "tarsil"}, {"promoCode", "ONCE"}}).status, 200);
    ASSERT_EQ(pay(annas).status, 200);

    struct Case {
        const json* user;
        const char* code;
        const char* error;
    };
    // The codes are case-sensitive, so "once" is unknown. ONCE is now used up for both users, but
    // anna, who used it herself, is told so rather than that it is exhausted. An affiliate code is
    // refused to its owner and to a user who already has a referral.
    const Case cases[] = {
        {&anna, "NOPE", "promo_invalid"},
        {&anna, "once", "promo_invalid"},
        {&anna, "ONCE", "promo_already_used"},
        {&ben, "ONCE", "promo_exhausted"},
        {&ben, "NONE_LEFT", "promo_exhausted"},
        {&anna, "affiliate_anna", "affiliate_own_code"},
        {&ben, "affiliate_anna", "affiliate_referral_conflict"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto reply = checkout(*c.user, {{"packId", "tarsil"}, {"promoCode", c.code}});
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.body, json({{"code", c.error}}));
    }
    const auto body = info(anna).body;
    // Twenty percent off 19.90 is 15.92. The refused checkouts added no purchase in front of it.
    EXPECT_EQ(body["purchases"][0]["amountPaidEur"], 15.92);
}

TEST_F(CheckoutEndpointsTest, APaidAffiliateCheckoutRecordsTheAttribution) {
    putPromotion("AFF", {{"kind", "affiliate"}, {"ownerUid", uidOf(anna)}, {"percentOff", 50}});
    const std::string id = openCheckout(ben, {{"packId", "tarsil"}, {"promoCode", "AFF"}});
    // Opening a checkout with the code attributes nothing; only the payment does.
    EXPECT_TRUE(backend.server->billing().promotions().attributions("AFF").empty());
    ASSERT_EQ(pay(id).status, 200);
    const auto attributions = backend.server->billing().promotions().attributions("AFF");
    ASSERT_EQ(attributions.size(), 1u);
    EXPECT_EQ(attributions[0].ownerUid, uidOf(anna));
    EXPECT_EQ(attributions[0].buyerUid, uidOf(ben));
    EXPECT_EQ(attributions[0].checkoutId, id);
    // Half of 9.90.
    EXPECT_EQ(info(ben).body["purchases"][0]["amountPaidEur"], 4.95);
    // An affiliate code has no use limit of its own.
    EXPECT_EQ(checkout(ben, {{"packId", "tarsil"}, {"promoCode", "AFF"}}).status, 200);
}

TEST_F(CheckoutEndpointsTest, ControlSetsPlanAndSubscriptionAndRefusesOtherKinds) {
    const auto set = backend.put("/control/billing", {{"uid", uidOf(anna)},
                                                      {"plan", "dax"},
                                                      {"subscriptionId", "sub_test"},
                                                      {"subscriptionStart", 1700000000000},
                                                      {"subscriptionPeriodEnd", 4102444800000},
                                                      {"cancelAtPeriodEnd", true}});
    ASSERT_EQ(set.status, 200) << set.raw;
    EXPECT_EQ(set.body["plan"], "dax");
    const auto reply = info(anna);
    // The plain json type sorts its keys. The raw text is parsed again into ordered_json, which
    // keeps the order in which they were sent.
    const auto ordered = nlohmann::ordered_json::parse(reply.raw);
    std::vector<std::string> keys;
    for (const auto& item : ordered["profile"].items()) {
        keys.push_back(item.key());
    }
    // Checks the order of the fields as well as their presence.
    EXPECT_EQ(keys, (std::vector<std::string>{"credits", "storageUsedBytes", "storageLimitBytes", "plan",
                                              "subscriptionId", "subscriptionPeriodEnd", "subscriptionStart",
                                              "cancelAtPeriodEnd"}));
    EXPECT_EQ(ordered["profile"]["subscriptionPeriodEnd"], 4102444800000);
    EXPECT_EQ(ordered["profile"]["cancelAtPeriodEnd"], true);

    // Left out keeps, null clears.
    ASSERT_EQ(backend.put("/control/billing", {{"uid", uidOf(anna)}, {"storageLimitBytes", 10}}).status, 200);
    EXPECT_EQ(profile(anna)["plan"], "dax");
    ASSERT_EQ(backend.put("/control/billing", {{"uid", uidOf(anna)}, {"plan", nullptr}}).status, 200);
    EXPECT_EQ(profile(anna)["plan"], nullptr);
    // Clearing the plan leaves the subscription id alone, since each field is set by itself.
    EXPECT_EQ(profile(anna)["subscriptionId"], "sub_test");

    // Each body has one field of the wrong type: a number as plan, a boolean as id, a fractional
    // time and a number in place of a boolean.
    for (const json& wrong :
         {json{{"uid", uidOf(anna)}, {"plan", 3}}, json{{"uid", uidOf(anna)}, {"subscriptionId", true}},
          json{{"uid", uidOf(anna)}, {"subscriptionPeriodEnd", 1.5}},
          json{{"uid", uidOf(anna)}, {"cancelAtPeriodEnd", 1}}}) {
        SCOPED_TRACE(wrong.dump());
        EXPECT_EQ(backend.put("/control/billing", wrong).status, 400);
    }
    // An unknown kind, an affiliate code without an ownerUid, a discount above 100 percent and a
    // negative use limit. A limit of 0 is valid and is used in an earlier test.
    for (const json& wrong :
         {json{{"kind", "gift"}}, json{{"kind", "affiliate"}}, json{{"kind", "promo"}, {"percentOff", 101}},
          json{{"kind", "promo"}, {"useLimit", -1}}}) {
        SCOPED_TRACE(wrong.dump());
        EXPECT_EQ(backend.put("/control/billing/promotions/X", wrong).status, 400);
    }
}

} // namespace QV_UNIT_ID
} // namespace
