/*
 * Checks what /billing/info reports after anchorings made through /anchor and /anchor-full:
 * balance, storage used, and the list of consumptions. Proofs, users and authorised requests come
 * from AnchoringFixture; storage limits and the clock are changed through /control. Tests read the
 * balance back after the requests, which shows that refused or repeated anchorings cost nothing.
 */
#include "anchoring_fixture.h"

#include <chrono>
#include <string>
#include <vector>

using quorvantis::testing::AnchoringFixture;
using quorvantis::testing::BackendClient;

namespace {
namespace QV_UNIT_ID {

class BillingEndpointsTest : public AnchoringFixture {
protected:
    BackendClient::Reply info(const nlohmann::json& user) { return get("/billing/info", user); }
    std::string uidOf(const nlohmann::json& user) { return user["localId"]; }
    BackendClient::Reply setBilling(const nlohmann::json& body) {
        return backend.put("/control/billing", body);
    }
    // Tokens are not refreshed here, so a jump has to stay within the lifetime of the users' ID
    // tokens.
    void advanceClock(int seconds) {
        ASSERT_EQ(backend.post("/control/clock", {{"advanceSeconds", seconds}}).status, 200);
    }
};

TEST_F(BillingEndpointsTest, AnswersOnlyAValidIdToken) {
    // One request carries no token and the other a malformed one; both must get 401.
    EXPECT_EQ(backend.get("/billing/info").status, 401);
    EXPECT_EQ(get("/billing/info", {{"idToken", "not-a-token"}}).status, 401);
    EXPECT_EQ(info(anna).status, 200);
}

TEST_F(BillingEndpointsTest, AFreshUserHasTheStartingBalanceAndAnEmptyVault) {
    const auto reply = info(anna);
    ASSERT_EQ(reply.status, 200) << reply.raw;
    // The default limit of 5368709120 bytes is 5 * 1024 * 1024 * 1024. Raw text is compared so
    // that key order and the form of numbers, such as 2.0, count as well.
    EXPECT_EQ(reply.raw, R"({"profile":{"credits":10,"storageUsedBytes":0,"storageLimitBytes":5368709120,)"
                         R"("plan":null,"subscriptionId":null,"cancelAtPeriodEnd":false},)"
                         R"("consumptions":[],"purchases":[],"arweaveRate":2.0})");
}

TEST_F(BillingEndpointsTest, ListsEachAnchoringNewestFirstAndCountsOnlyFullArchives) {
    // The sizes differ by one byte so that the storage figure tells which archive was counted:
    // 1001 for the full one, 1000 for the proof, 2001 for both.
    const auto proofOnly = proof(std::string(1000, 'p'));
    const auto full = proof(std::string(1001, 'f'));
    // Taken before the first anchoring, so the measured time covers the real time between the two
    // timestamps.
    const auto started = std::chrono::steady_clock::now();
    // A client may send no title; the reply then has none and the client shows its own placeholder.
    nlohmann::ordered_json untitled = proofOnly.body();
    untitled.erase("title");
    ASSERT_EQ(post("/anchor", untitled, anna).status, 200);
    advanceClock(5);
    ASSERT_EQ(post("/anchor-full", full.body(), anna).status, 200);
    // Rounded up to whole seconds: a run of 0.2 s counts as 1, which allows the timestamps below
    // to lie up to 6000 ms apart.
    const auto realSeconds =
        std::chrono::ceil<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    // Ben's archive must not show up in anna's list, storage or balance.
    ASSERT_EQ(post("/anchor-full", proof("archive de ben").body(), ben).status, 200);

    const auto reply = info(anna);
    ASSERT_EQ(reply.status, 200) << reply.raw;
    const auto body = ordered(reply);
    // Both kinds of anchoring cost one credit: 10 - 2 = 8.
    EXPECT_EQ(body["profile"]["credits"], 8);
    EXPECT_EQ(body["profile"]["storageUsedBytes"], 1001);
    const auto& consumptions = body["consumptions"];
    ASSERT_EQ(consumptions.size(), 2u);
    EXPECT_EQ(keysOf(consumptions[0]),
              (std::vector<std::string>{"id", "title", "anchoringType", "cost", "timestamp"}));
    // The older entry was sent without a title, so the key is absent rather than null or empty.
    EXPECT_EQ(keysOf(consumptions[1]),
              (std::vector<std::string>{"id", "anchoringType", "cost", "timestamp"}));
    EXPECT_EQ(consumptions[0]["id"], full.fileHash);
    EXPECT_EQ(consumptions[0]["title"], "Contrat de bail");
    EXPECT_EQ(consumptions[0]["anchoringType"], "fullArchive");
    EXPECT_EQ(consumptions[0]["cost"], 1);
    EXPECT_EQ(consumptions[1]["id"], proofOnly.fileHash);
    EXPECT_EQ(consumptions[1]["anchoringType"], "proofOnly");
    // Milliseconds, five seconds apart, and whatever second the real clock entered meanwhile on a slow run.
    const std::int64_t apart =
        consumptions[0]["timestamp"].get<std::int64_t>() - consumptions[1]["timestamp"].get<std::int64_t>();
    EXPECT_GE(apart, 5000);
    EXPECT_LE(apart, 5000 + 1000 * realSeconds);
}

TEST_F(BillingEndpointsTest, AFullArchivePastTheLimitIsRefusedWithoutACharge) {
    const auto first = proof(std::string(600, 'a'));
    const auto second = proof(std::string(400, 'b'));
    // With one extra byte already in use, the first archive brings the total to 601 and fits under
    // 1000.
    ASSERT_EQ(setBilling({{"uid", uidOf(anna)}, {"storageLimitBytes", 1000}, {"extraUsedBytes", 1}}).status,
              200);
    ASSERT_EQ(post("/anchor-full", first.body(), anna).status, 200);

    // 1 + 600 + 400 bytes would pass 1000.
    const auto refused = post("/anchor-full", second.body(), anna);
    EXPECT_EQ(refused.status, 413);
    EXPECT_EQ(refused.body["error"], "Espace de stockage insuffisant.");
    EXPECT_EQ(refused.body["message"], "Espace de stockage insuffisant.");
    // Just the first archive was charged: 10 - 1 = 9.
    EXPECT_EQ(info(anna).body["profile"]["credits"], 9);
    // The refused archive must not have been stored either.
    EXPECT_EQ(get("/vault/download/" + second.fileHash, anna).status, 404);
    // The same proof sent again is the first anchoring, not a new use of storage.
    EXPECT_EQ(post("/anchor-full", first.body(), anna).status, 200);

    // Exactly at the limit is allowed; the limit set before stays when only the extra bytes change.
    ASSERT_EQ(setBilling({{"uid", uidOf(anna)}, {"extraUsedBytes", 0}}).status, 200);
    // With the extra byte gone, 600 + 400 = 1000 equals the limit and is accepted.
    EXPECT_EQ(post("/anchor-full", second.body(), anna).status, 200);
    const auto after = info(anna).body["profile"];
    EXPECT_EQ(after["storageUsedBytes"], 1000);
    EXPECT_EQ(after["storageLimitBytes"], 1000);
    // 10 - 2 = 8, so sending the first proof again cost nothing.
    EXPECT_EQ(after["credits"], 8);
    // A proof-only anchoring keeps no archive on the ledger and is not limited.
    EXPECT_EQ(post("/anchor", proof("hors quota").body(), anna).status, 200);
}

TEST_F(BillingEndpointsTest, ControlRefusesAMalformedStorageSetting) {
    // No uid says whose limit to set, so the request is refused.
    EXPECT_EQ(setBilling({{"storageLimitBytes", 5}}).status, 400);
    EXPECT_EQ(setBilling({{"uid", uidOf(anna)}, {"storageLimitBytes", -1}}).status, 400);
    EXPECT_EQ(setBilling({{"uid", uidOf(anna)}, {"extraUsedBytes", 1.5}}).status, 400);
    // The refused settings must leave the default limit in place.
    EXPECT_EQ(info(anna).body["profile"]["storageLimitBytes"], 5368709120);
}

} // namespace QV_UNIT_ID
} // namespace
