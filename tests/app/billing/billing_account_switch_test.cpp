#include "billing_scope_fixture.h"

namespace billing = quorvantis::billing;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Two accounts told apart by their balance; every value the provider announces is kept.
class BillingAccountSwitchTest : public quorvantis::testing::BillingScopeFixture {
protected:
    static constexpr int kFirstCredits = 3;
    static constexpr int kSecondCredits = 42;
    std::vector<double> announcedCredits;
    quorvantis::framework::state::ProviderSubscription watching;

    void SetUp() override {
        BillingScopeFixture::SetUp();
        setCredits(createUser("first@example.org", "pass-1234"), kFirstCredits);
        setCredits(createUser("second@example.org", "pass-1234"), kSecondCredits);
    }
    void watch() {
        watching = scope->listen(billing::billingInfoProvider, [this](const auto*, const auto& next) {
            if (const auto* value = next.valueOrNull(); value != nullptr && value->has_value()) {
                announcedCredits.push_back((*value)->profile.credits);
            }
        });
    }
    bool showsCredits(double credits) {
        return waitUntil(
            [&] {
                return state().hasData() && shownInfo() != nullptr && shownInfo()->profile.credits == credits;
            },
            15000);
    }
    // Requests to path that reached the stand-in, those a fault holds back included.
    std::size_t arrived(const std::string& path) {
        std::size_t count = 0;
        for (const auto& request : backend.get("/control/app-check/requests").body) {
            count += request.value("path", std::string()) == path ? 1 : 0;
        }
        return count;
    }
    // A refresh whose end the test can see.
    struct Watched {
        bool done = false;
    };
    QCoro::Task<> refresh(std::shared_ptr<Watched> watched) {
        co_await notifier().refreshBillingInfo();
        watched->done = true;
    }
    // The next read gets an older balance than the stand-in's, after delayMs.
    void holdAnOlderAnswer(int delayMs) {
        addFault({{"path", "/billing/info"},
                  {"delayMs", delayMs},
                  {"status", 200},
                  {"body", R"({"profile":{"credits":1}})"}});
    }
    struct Overlapping {
        std::shared_ptr<Watched> first = std::make_shared<Watched>();
        std::shared_ptr<Watched> second = std::make_shared<Watched>();
        std::vector<QCoro::Task<>> running;
    };
    // Two refreshes, the second started once the first one's request reached the stand-in (so a fault
    // holds back the first one's, not the second's).
    Overlapping overlappingRefreshes() {
        Overlapping refreshes;
        const std::size_t before = arrived("/billing/info");
        refreshes.running.push_back(refresh(refreshes.first));
        EXPECT_TRUE(waitUntil([&] { return arrived("/billing/info") > before; }, 15000));
        refreshes.running.push_back(refresh(refreshes.second));
        return refreshes;
    }
};

TEST_F(BillingAccountSwitchTest, AnotherAccountRebuildsTheFiguresWithoutARefresh) {
    signInDirectly("first@example.org", "pass-1234");
    ASSERT_TRUE(showsCredits(kFirstCredits));
    watch();
    signInDirectly("second@example.org", "pass-1234");
    EXPECT_TRUE(showsCredits(kSecondCredits));
    runTask(auth.signOut());
    // Nobody signed in: none, not the last account's figures.
    EXPECT_TRUE(waitUntil([this] { return state().hasData() && shownInfo() == nullptr; }, 15000));
    EXPECT_EQ(announcedCredits, std::vector<double>{kSecondCredits});
}

TEST_F(BillingAccountSwitchTest, TheFirstAccountsLateAnswerIsDropped) {
    signInDirectly("first@example.org", "pass-1234");
    ASSERT_TRUE(showsCredits(kFirstCredits));
    addFault({{"path", "/billing/info"}, {"delayMs", 1500}});
    auto late = std::make_shared<Watched>();
    auto started = refresh(late);
    // The refresh's request is on its way (held by the stand-in) before the account changes.
    ASSERT_TRUE(waitUntil([this] { return arrived("/billing/info") >= 2; }, 15000));
    watch();
    signInDirectly("second@example.org", "pass-1234");
    ASSERT_TRUE(showsCredits(kSecondCredits));
    ASSERT_TRUE(waitUntil([&] { return late->done; }, 15000));
    EXPECT_TRUE(showsCredits(kSecondCredits));
    EXPECT_EQ(announcedCredits, std::vector<double>{kSecondCredits});
}

TEST_F(BillingAccountSwitchTest, OfTwoOverlappingRefreshesTheLaterStartedStays) {
    signInDirectly("first@example.org", "pass-1234");
    ASSERT_TRUE(showsCredits(kFirstCredits));
    // The first refresh gets an older balance, and gets it last.
    holdAnOlderAnswer(1500);
    const Overlapping refreshes = overlappingRefreshes();
    const auto& [first, second, running] = refreshes;
    ASSERT_TRUE(waitUntil([&] { return second->done; }, 15000));
    EXPECT_FALSE(first->done);
    EXPECT_TRUE(showsCredits(kFirstCredits));
    watch();
    ASSERT_TRUE(waitUntil([&] { return first->done; }, 15000));
    EXPECT_TRUE(showsCredits(kFirstCredits));
    EXPECT_TRUE(announcedCredits.empty());
}

TEST_F(BillingAccountSwitchTest, AnOvertakenRefreshEndsOnlyOnceTheLaterOneHasLanded) {
    signInDirectly("first@example.org", "pass-1234");
    ASSERT_TRUE(showsCredits(kFirstCredits));
    // The first refresh gets an older balance, and gets it first; the second one's answer is held back.
    holdAnOlderAnswer(200);
    addFault({{"path", "/billing/info"}, {"delayMs", 2500}});
    const std::size_t before = arrived("/billing/info");
    const Overlapping refreshes = overlappingRefreshes();
    const auto& [first, second, running] = refreshes;
    ASSERT_TRUE(waitUntil([&] { return arrived("/billing/info") > before + 1; }, 15000));
    watch();
    ASSERT_TRUE(waitUntil([&] { return first->done || second->done; }, 15000));
    // Whoever awaited the first refresh finds the latest answer, not a state still loading.
    EXPECT_TRUE(second->done);
    EXPECT_TRUE(state().hasData());
    ASSERT_NE(shownInfo(), nullptr);
    EXPECT_EQ(shownInfo()->profile.credits, kFirstCredits);
    ASSERT_TRUE(waitUntil([&] { return first->done; }, 15000));
    EXPECT_EQ(announcedCredits, std::vector<double>{kFirstCredits});
}

} // namespace QV_UNIT_ID
} // namespace
