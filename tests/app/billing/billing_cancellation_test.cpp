#include "billing/screens/cancel_subscription_dialog.h"
#include "billing_scope_fixture.h"
#include "time_zone_scope.h"

#include <QDateTime>

namespace billing = quorvantis::billing;
using quorvantis::backend::RequestLog;
using quorvantis::testing::FixedAppCheckToken;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

class BillingCancellationTest : public quorvantis::testing::BillingScopeFixture {
protected:
    std::string uid;

    void SetUp() override {
        BillingScopeFixture::SetUp();
        uid = signIn("eva@example.org");
        ASSERT_TRUE(billingShown());
    }
    // The stand-in's own purchase of the subscription, paid without its page.
    void subscribe() {
        // The purchase happens on the backend's side, so the refresh is needed for the app to show
        // it. It adds a billing read: take readsBefore after this call.
        completeCheckout(runTask(service().createCheckoutSession(QStringLiteral("velmora"), QString())));
        runTask(notifier().refreshBillingInfo());
        ASSERT_NE(shownInfo(), nullptr);
        ASSERT_EQ(shownInfo()->profile.plan, QStringLiteral("velmora"));
    }
};

TEST_F(BillingCancellationTest, AnAgreedCancellationReadsTheFiguresAgain) {
    subscribe();
    const std::size_t readsBefore = sent("/billing/info").size();
    // The request log gives the header as a fingerprint, so the token is hashed the same way
    // before comparing.
    const std::string cached = RequestLog::fingerprint("Bearer " + runTask(auth.idToken()).toStdString());
    // A second later a refreshed token differs from the cached one.
    ASSERT_EQ(backend.post("/control/clock", {{"advanceSeconds", 2}}).status, 200);
    EXPECT_TRUE(runTask(notifier().cancelSubscriptionAndRefresh()));
    const auto cancellations = sent("/billing/cancel-subscription");
    ASSERT_EQ(cancellations.size(), 1u);
    EXPECT_EQ(cancellations[0].method, "POST");
    EXPECT_TRUE(cancellations[0].body.empty());
    EXPECT_EQ(cancellations[0].header("Content-Type"), "application/json");
    EXPECT_EQ(cancellations[0].header("X-Firebase-AppCheck"), FixedAppCheckToken::kToken);
    EXPECT_EQ(cancellations[0].header("Authorization"), cached);
    ASSERT_EQ(sent("/billing/info").size(), readsBefore + 1);
    // The cancellation went out with the cached token, the read after it with a new one.
    EXPECT_NE(sent("/billing/info").back().header("Authorization"), cached);
    ASSERT_TRUE(state().hasData());
    ASSERT_NE(shownInfo(), nullptr);
    EXPECT_TRUE(shownInfo()->profile.cancelAtPeriodEnd);
    EXPECT_TRUE(shownInfo()->profile.subscriptionPeriodEnd);
}

TEST_F(BillingCancellationTest, ARefusalLeavesTheFiguresAsTheyWere) {
    const billing::BillingInfo before = *shownInfo();
    const std::size_t readsBefore = sent("/billing/info").size();
    // Nothing was bought, so both calls are refused. Each sends its request, hence the 2 below,
    // and a refusal causes no billing read.
    EXPECT_FALSE(runTask(service().cancelSubscription()));
    EXPECT_FALSE(runTask(notifier().cancelSubscriptionAndRefresh()));
    EXPECT_EQ(sent("/billing/cancel-subscription").size(), 2u);
    EXPECT_EQ(sent("/billing/info").size(), readsBefore);
    ASSERT_TRUE(state().hasData());
    EXPECT_EQ(*shownInfo(), before);
}

TEST_F(BillingCancellationTest, AFailedReadAfterTheCancellationIsTrueWithTheErrorState) {
    subscribe();
    addFault({{"path", "/billing/info"}, {"status", 503}});
    // The result tells about the cancellation, not the read after it: the 503 shows in the state.
    EXPECT_TRUE(runTask(notifier().cancelSubscriptionAndRefresh()));
    EXPECT_EQ(stateFailure(), "Impossible de charger les informations de facturation (code 503).");
}

TEST_F(BillingCancellationTest, NobodySignedInIsFalseWithTheErrorState) {
    runTask(auth.signOut());
    EXPECT_FALSE(runTask(notifier().cancelSubscriptionAndRefresh()));
    EXPECT_EQ(stateFailure(), "Utilisateur non connecté.");
    EXPECT_TRUE(sent("/billing/cancel-subscription").empty());
}

TEST(BillingCancellationDate, ThePeriodEndIsItsLocalDayOrNA) {
    // Midnight UTC is 01:00 in Paris and 05:30 in Kolkata, but still 19:00 on 31 December in New
    // York.
    const qint64 newYear = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    struct Case {
        const char* zone;
        const char* text;
    };
    for (const Case& c : {Case{"Europe/Paris", "01/01/2026"}, Case{"UTC", "01/01/2026"},
                          Case{"America/New_York", "31/12/2025"}, Case{"Asia/Kolkata", "01/01/2026"}}) {
        SCOPED_TRACE(c.zone);
        // Named, so that it lasts until the iteration ends; an unnamed temporary would be gone
        // before dateText runs.
        const quorvantis::testing::TimeZoneScope zone(c.zone);
        EXPECT_EQ(billing::CancelSubscriptionDialog::dateText(newYear), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(billing::CancelSubscriptionDialog::dateText(std::nullopt), QStringLiteral("N/A"));
}

} // namespace QV_UNIT_ID
} // namespace
