/*
 * Exercises the store of short-lived challenges on a fresh database and a clock that the test
 * moves itself. A challenge is created with a kind, a user, data and a lifetime, then found by
 * kind and id, and consumed once.
 */
#include "auth/challenge_store.h"

#include <gtest/gtest.h>

using namespace quorvantis::backend;

namespace {
namespace QV_UNIT_ID {

TEST(ChallengeStore, AChallengeIsUsedUpOnceAndOnlyByItsKind) {
    Database db({});
    BackendClock clock;
    ChallengeStore store(db, clock);
    const std::string id = store.create("sms", "uid-1", {{"code", "123456"}}, 60);

    // Asking under another kind finds nothing and does not use the challenge up, as the next
    // lookup shows.
    EXPECT_FALSE(store.find("other-kind", id));
    const auto found = store.find("sms", id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->uid, "uid-1");
    EXPECT_EQ(found->data["code"], "123456");
    // Two requests racing for the same code: only the first consume wins.
    EXPECT_TRUE(store.consume(id));
    EXPECT_FALSE(store.consume(id));
    EXPECT_FALSE(store.find("sms", id));
}

TEST(ChallengeStore, ExpiryIsToldApartFromAnUnknownId) {
    Database db({});
    BackendClock clock;
    ChallengeStore store(db, clock);
    const std::string id = store.create("sms", "uid-1", nlohmann::json::object(), 60);
    EXPECT_FALSE(store.expired("sms", id));
    // One second past the 60-second lifetime, on the store's own clock, so nothing has to wait.
    clock.advance(61);
    EXPECT_FALSE(store.find("sms", id));
    EXPECT_TRUE(store.expired("sms", id));
    EXPECT_FALSE(store.expired("sms", "unknown"));
}

TEST(ChallengeStore, SmsCodesAreSixDigits) {
    // Repeated because a single code would prove little about the length and digits of others.
    for (int i = 0; i < 200; ++i) {
        const std::string code = ChallengeStore::smsCode();
        ASSERT_EQ(code.size(), 6u);
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    }
}

} // namespace QV_UNIT_ID
} // namespace
