#include "backend_client.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>

using nlohmann::json;
using quorvantis::testing::BackendClient;

namespace {
namespace QV_UNIT_ID {

// 604,800,000 ms. Starting from std::int64_t keeps the product 64-bit, ready to be added to
// millisecond timestamps.
constexpr std::int64_t kWeekMs = std::int64_t{7} * 24 * 3600 * 1000;

// The stand-in with signed-up users, talking to the referral routes with their ID tokens.
class ReferralEndpointsTest : public ::testing::Test {
protected:
    // Must stay above the users: members are initialised in order of declaration, and both
    // sign-ups go through this client.
    BackendClient backend;
    json anna = backend.signUp("anna@example.org");
    json ben = backend.signUp("ben@example.org");

    static std::string uidOf(const json& user) { return user["localId"]; }
    // A method other than GET is sent as a POST. A failed transfer gives a default Reply, and a
    // body that is not JSON gives a discarded value instead of an exception, with its text kept in
    // raw.
    BackendClient::Reply send(const char* method, const std::string& path, const std::string& body,
                              const json& user) {
        const httplib::Headers headers = BackendClient::bearer(user["idToken"]);
        const auto result = std::string(method) == "GET"
                                ? backend.client->Get(path.c_str(), headers)
                                : backend.client->Post(path.c_str(), headers, body, "application/json");
        if (!result) {
            return {};
        }
        return {result->status, json::parse(result->body, nullptr, false), result->body};
    }
    // Asks the server again at each call, so a test can compare the state before and after a step.
    json status(const json& user) { return send("GET", "/referral/me", "", user).body; }
    BackendClient::Reply apply(const json& user, const json& body) {
        return send("POST", "/referral/apply", body.dump(), user);
    }
    BackendClient::Reply activate(const json& user) { return send("POST", "/account/activate", "", user); }
    // When the profile or its credits are absent, get throws on the null value, so a failed
    // request cannot pass for a balance of zero.
    std::int64_t credits(const json& user) {
        return send("GET", "/billing/info", "", user).body["profile"]["credits"].get<std::int64_t>();
    }
    void verifyEmail(const json& user) { backend.server->users().setEmailVerified(uidOf(user), true); }
    // ID tokens last an hour: the users' are refreshed after the clock moves.
    void advanceSeconds(std::int64_t seconds, std::initializer_list<json*> users) {
        // A fatal failure returns from this helper alone; the test that called it goes on.
        ASSERT_EQ(backend.post("/control/clock", {{"advanceSeconds", seconds}}).status, 200);
        // The users come as pointers so that the new token lands in the test's own objects. A user
        // left out keeps the token from before the jump.
        for (json* user : users) {
            (*user)["idToken"] = backend.refresh((*user)["refreshToken"]).body["id_token"];
        }
    }
    static json refusal(const char* reason) { return {{"ok", false}, {"reason", reason}}; }
};

TEST_F(ReferralEndpointsTest, TheRoutesNeedTheCallersIdToken) {
    // An idToken is enough for a user here, since send reads no other field.
    const json stranger = {{"idToken", "not-a-token"}};
    EXPECT_EQ(send("GET", "/referral/me", "", stranger).status, 401);
    EXPECT_EQ(apply(stranger, {{"code", "ABCDEFGH"}}).status, 401);
    EXPECT_EQ(activate(stranger).status, 401);
}

TEST_F(ReferralEndpointsTest, EachAccountHasACodeOfItsOwnForSevenDays) {
    const auto reply = send("GET", "/referral/me", "", anna);
    ASSERT_EQ(reply.status, 200) << reply.raw;
    // ordered_json keeps the keys in the order they were sent, while plain json sorts them, so the
    // order has to be checked on the raw text.
    const auto ordered = nlohmann::ordered_json::parse(reply.raw);
    std::vector<std::string> keys;
    for (const auto& item : ordered.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"code", "canApplyUntil", "freeCreditsEligible", "ineligibleReason",
                                        "shareUrl", "rewardedReferrals", "pendingReferrals", "appliedCode",
                                        "referralStatus", "activated"}));
    const std::string code = reply.body["code"];
    // Eight characters from the capitals and digits without I, O, 0 and 1.
    EXPECT_TRUE(std::regex_match(code, std::regex("^[ABCDEFGHJKLMNPQRSTUVWXYZ23456789]{8}$"))) << code;
    const auto user = backend.server->users().byUid(uidOf(anna));
    ASSERT_TRUE(user);
    // createdAt is in seconds and the reply in milliseconds: a creation at second 1,000 would give
    // 1,000,000 + 604,800,000 = 605,800,000.
    EXPECT_EQ(reply.body["canApplyUntil"], user->createdAt * 1000 + kWeekMs);
    EXPECT_EQ(reply.body["freeCreditsEligible"], true);
    EXPECT_EQ(reply.body["ineligibleReason"], nullptr);
    EXPECT_EQ(reply.body["shareUrl"], "https://quorvantis.example/r/" + code);
    EXPECT_EQ(reply.body["rewardedReferrals"], 0);
    EXPECT_EQ(reply.body["pendingReferrals"], 0);
    EXPECT_EQ(reply.body["activated"], false);

    // Reading the status again must not issue a new code.
    EXPECT_EQ(status(anna)["code"], code);
    EXPECT_NE(status(ben)["code"], code);
}

TEST_F(ReferralEndpointsTest, AReferralGrantsItsCreditsWhenTheRefereeActivates) {
    const std::string annasCode = status(anna)["code"];
    // The code goes out in lower case with white space around it and must still be matched;
    // appliedCode below then shows it in its stored form.
    std::string typed = "  " + annasCode + "\t";
    std::transform(typed.begin(), typed.end(), typed.begin(), [](char c) { return std::tolower(c); });
    const auto applied = apply(ben, {{"code", typed}});
    EXPECT_EQ(applied.status, 200);
    // Comparing the raw text fixes the order of the keys as well as their values.
    EXPECT_EQ(applied.raw, R"({"ok":true,"referral":"pending","credited":0})");
    EXPECT_EQ(status(anna)["pendingReferrals"], 1);
    EXPECT_EQ(status(ben)["appliedCode"], annasCode);
    EXPECT_EQ(status(ben)["referralStatus"], "pending");

    // Until the e-mail address is verified, activation pays nothing and leaves the referral
    // pending, so the same call can succeed later.
    EXPECT_EQ(activate(ben).raw, R"({"status":"not_ready","credited":0,"freeCreditsEligible":true,)"
                                 R"("ineligibleReason":null,"referral":"pending"})");
    verifyEmail(ben);
    // 7 is 5 for activating plus 2 for the referral. On top of the starting 10 that gives ben 17,
    // while anna, who has not activated, gets 10 + 2 = 12.
    EXPECT_EQ(activate(ben).raw, R"({"status":"activated","credited":7,"freeCreditsEligible":true,)"
                                 R"("ineligibleReason":null,"referral":"granted"})");
    EXPECT_EQ(credits(ben), 17);
    EXPECT_EQ(credits(anna), 12);
    EXPECT_EQ(status(anna)["rewardedReferrals"], 1);
    EXPECT_EQ(status(anna)["pendingReferrals"], 0);
    EXPECT_EQ(status(ben)["activated"], true);

    // Repeating either step must not pay twice: the second activation credits 0, and a second code
    // is refused with 409, where the other refusals use 400.
    const auto again = activate(ben);
    EXPECT_EQ(again.body["status"], "already_activated");
    EXPECT_EQ(again.body["credited"], 0);
    EXPECT_EQ(credits(ben), 17);
    const auto second = apply(ben, {{"code", annasCode}});
    EXPECT_EQ(second.status, 409);
    EXPECT_EQ(second.body, refusal("already_applied"));
}

// The reverse order of the test above: activation pays 5 first, then the code pays 2 at once, and
// both users end with the same 17 and 12 credits.
TEST_F(ReferralEndpointsTest, AnActivatedAccountIsGrantedAtOnce) {
    verifyEmail(ben);
    EXPECT_EQ(activate(ben).body["credited"], 5);
    const auto applied = apply(ben, {{"code", status(anna)["code"]}});
    EXPECT_EQ(applied.raw, R"({"ok":true,"referral":"granted","credited":2})");
    EXPECT_EQ(credits(ben), 17);
    EXPECT_EQ(credits(anna), 12);
    EXPECT_EQ(status(anna)["rewardedReferrals"], 1);
}

TEST_F(ReferralEndpointsTest, EachRefusalHasItsReason) {
    const std::string annasCode = status(anna)["code"];
    json late = backend.signUp("late@example.org");
    json buyer = backend.signUp("buyer@example.org");
    // The affiliate code belongs to anna, so it serves both as a code she may not apply herself
    // and as the one that buyer's purchase is attributed to.
    ASSERT_EQ(
        backend.put("/control/billing/promotions/AFF", {{"kind", "affiliate"}, {"ownerUid", uidOf(anna)}})
            .status,
        200);
    const auto checkout =
        send("POST", "/billing/checkout", R"({"packId":"tarsil","promoCode":"AFF"})", buyer);
    ASSERT_EQ(checkout.status, 200) << checkout.raw;
    const std::string url = checkout.body["url"];
    // The checkout id is the last segment of the URL, hence the text after the last slash. The
    // checkout is completed here so that the attribution to the affiliate is in place before buyer
    // tries a referral code.
    ASSERT_EQ(backend
                  .post("/control/billing/checkouts/" + url.substr(url.rfind('/') + 1) + "/complete",
                        json::object())
                  .status,
              200);

    struct Case {
        const char* name;
        json* user;
        std::string body;
        const char* reason;
    };
    // Bodies are raw strings because one of them is not JSON and could not pass through apply. Ben
    // takes five of these rows, and a later test shows that five tries in ten minutes are let
    // through, so a further row is better given to another user.
    const std::vector<Case> cases = {
        {"unknown code", &ben, R"({"code":"ZZZZZZZZ"})", "invalid_code"},
        {"blank code", &ben, R"({"code":"   "})", "invalid_code"},
        {"code of another type", &ben, R"({"code":12345678})", "invalid_code"},
        {"no object", &ben, R"(["x"])", "invalid_code"},
        {"not JSON", &ben, "{", "invalid_code"},
        {"own code", &anna, R"({"code":")" + annasCode + R"("})", "own_code"},
        {"own affiliate code", &anna, R"({"code":"aff"})", "own_code"},
        {"after an affiliate checkout", &buyer, R"({"code":")" + annasCode + R"("})", "affiliate_attributed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = send("POST", "/referral/apply", c.body, *c.user);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.body, refusal(c.reason));
    }

    // 604,800,000 / 1000 = 604,800 seconds, which puts the clock at or past the end of late's
    // window. Late and anna get new tokens because both are used again below.
    advanceSeconds(kWeekMs / 1000, {&late, &anna});
    const auto expired = apply(late, {{"code", annasCode}});
    EXPECT_EQ(expired.status, 400);
    EXPECT_EQ(expired.body, refusal("expired"));
    // A refused application must leave nothing pending with the owner of the code.
    EXPECT_EQ(status(anna)["pendingReferrals"], 0);
}

TEST_F(ReferralEndpointsTest, AnAffiliateCodeCountsAsAReferralAndClosesTheCheckoutToAffiliates) {
    ASSERT_EQ(
        backend
            .put("/control/billing/promotions/Partner7", {{"kind", "affiliate"}, {"ownerUid", uidOf(anna)}})
            .status,
        200);
    // The promotion is stored as Partner7, so the match ignores case and outer spaces, and the
    // status shows the stored spelling rather than the typed one.
    EXPECT_EQ(apply(ben, {{"code", " partner7 "}}).body["referral"], "pending");
    EXPECT_EQ(status(ben)["appliedCode"], "Partner7");
    EXPECT_EQ(status(anna)["pendingReferrals"], 1);
    const auto checkout =
        send("POST", "/billing/checkout", R"({"packId":"tarsil","promoCode":"Partner7"})", ben);
    // Having the affiliate's code as a referral is enough for the checkout to refuse it, even
    // while that referral is still pending.
    EXPECT_EQ(checkout.status, 400);
    EXPECT_EQ(checkout.body, json({{"code", "affiliate_referral_conflict"}}));
}

TEST_F(ReferralEndpointsTest, MoreThanFiveTriesInTenMinutesAreRefused) {
    // Refused tries count too: five wrong codes use up the allowance, so the sixth try gets 429
    // although its code is valid.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(apply(ben, {{"code", "ZZZZZZZZ"}}).status, 400) << i;
    }
    const auto limited = apply(ben, {{"code", status(anna)["code"]}});
    EXPECT_EQ(limited.status, 429);
    // The limited try must have had no effect, or the retry after the wait would be refused as
    // already applied.
    EXPECT_EQ(status(ben)["appliedCode"], nullptr);
    // Others are not held back.
    EXPECT_EQ(apply(anna, {{"code", "ZZZZZZZZ"}}).status, 400);

    // 600 seconds is the full ten minutes, after which ben's earlier tries no longer count.
    advanceSeconds(600, {&anna, &ben});
    EXPECT_EQ(apply(ben, {{"code", status(anna)["code"]}}).status, 200);
}

TEST_F(ReferralEndpointsTest, APhoneThatActivatedAnotherAccountEarnsNoFreeCredits) {
    // Both accounts share the number from the start. Sharing alone does not matter: ben stays
    // eligible until anna's activation uses the number up.
    backend.server->users().addFactor(uidOf(anna), "+33612345678", "");
    backend.server->users().addFactor(uidOf(ben), "+33612345678", "");
    verifyEmail(anna);
    verifyEmail(ben);
    EXPECT_EQ(status(ben)["freeCreditsEligible"], true);
    EXPECT_EQ(activate(anna).body["credited"], 5);

    EXPECT_EQ(status(ben)["freeCreditsEligible"], false);
    EXPECT_EQ(status(ben)["ineligibleReason"], "phone_reused");
    // The account that activated first keeps its own eligibility.
    EXPECT_EQ(status(anna)["freeCreditsEligible"], true);
    EXPECT_EQ(apply(ben, {{"code", status(anna)["code"]}}).body["referral"], "pending");
    // Activation itself still succeeds for ben, but it pays 0 and does not turn the referral into
    // a granted one.
    EXPECT_EQ(activate(ben).raw, R"({"status":"activated","credited":0,"freeCreditsEligible":false,)"
                                 R"("ineligibleReason":"phone_reused","referral":"pending"})");
    // Ben keeps the starting 10, and anna has 10 + 5 = 15 from her own activation, with nothing
    // for the referral.
    EXPECT_EQ(credits(ben), 10);
    EXPECT_EQ(credits(anna), 15);
    EXPECT_EQ(status(anna)["rewardedReferrals"], 0);
    // Anna's pending count leaves this referral out, although ben's activation reply still calls
    // it pending.
    EXPECT_EQ(status(anna)["pendingReferrals"], 0);
}

TEST_F(ReferralEndpointsTest, ControlSetsEligibilityDateAndShareAddress) {
    const std::string code = status(anna)["code"];
    // The control route takes shareUrl as a switch, not as an address: false makes the status show
    // null.
    const auto set = backend.put("/control/referral/" + uidOf(anna), {{"freeCreditsEligible", false},
                                                                      {"ineligibleReason", "email_reused"},
                                                                      {"canApplyUntil", 1700000000000},
                                                                      {"shareUrl", false}});
    ASSERT_EQ(set.status, 200) << set.raw;
    json shown = status(anna);
    EXPECT_EQ(shown["code"], code);
    EXPECT_EQ(shown["freeCreditsEligible"], false);
    EXPECT_EQ(shown["ineligibleReason"], "email_reused");
    EXPECT_EQ(shown["canApplyUntil"], 1700000000000);
    EXPECT_EQ(shown["shareUrl"], nullptr);
    // The date set above has passed, so the refusal shows that the setting governs the check
    // itself and is not merely displayed.
    EXPECT_EQ(apply(anna, {{"code", status(ben)["code"]}}).body, refusal("expired"));

    // Left out keeps, null clears.
    ASSERT_EQ(backend.put("/control/referral/" + uidOf(anna), {{"freeCreditsEligible", nullptr}}).status,
              200);
    shown = status(anna);
    EXPECT_EQ(shown["freeCreditsEligible"], nullptr);
    EXPECT_EQ(shown["ineligibleReason"], "email_reused");
    ASSERT_EQ(backend.put("/control/referral/" + uidOf(anna), {{"canApplyUntil", nullptr}}).status, 200);
    EXPECT_EQ(status(anna)["canApplyUntil"], nullptr);
    verifyEmail(anna);
    // With eligibility cleared to null, not set to true, activation pays no credits.
    EXPECT_EQ(activate(anna).body["credited"], 0);

    // Types are checked field by field: a date must be a whole number, and shareUrl does not take
    // the null that clears freeCreditsEligible and canApplyUntil.
    for (const json& wrong : {json{{"freeCreditsEligible", "no"}}, json{{"ineligibleReason", 3}},
                              json{{"canApplyUntil", 1.5}}, json{{"shareUrl", nullptr}}, json::array()}) {
        SCOPED_TRACE(wrong.dump());
        EXPECT_EQ(backend.put("/control/referral/" + uidOf(anna), wrong).status, 400);
    }
    EXPECT_EQ(backend.put("/control/referral/nobody", {{"shareUrl", true}}).status, 404);
}

} // namespace QV_UNIT_ID
} // namespace
