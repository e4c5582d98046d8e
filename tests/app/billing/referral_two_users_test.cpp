#include "referral_scope_fixture.h"

namespace billing = quorvantis::billing;
using billing::ReferralApplyOutcome;
using billing::ReferralApplyResult;
using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

// Several accounts of the stand-in taking turns at the one hosted authentication.
class ReferralServiceTwoUsersTest : public quorvantis::testing::ReferralScopeFixture {
protected:
    billing::ReferralStatus status() { return runTask(referrals().fetchReferralStatus()); }
    ReferralApplyResult apply(const QString& code) { return runTask(referrals().applyReferralCode(code)); }
    double credits() { return runTask(service().fetchBillingInfo()).profile.credits; }
    // The own code of a new user, who stays signed in.
    QString codeOf(const std::string& email) {
        signInVerified(email);
        return status().code;
    }
};

TEST_F(ReferralServiceTwoUsersTest, TheRefereeIsCreditedOnActivationAndTheReferrerCountsIt) {
    const QString annasCode = codeOf("anna@example.org");

    const std::string ben = signIn("ben@example.org");
    // The code is entered in lower case and still matches. Nothing is granted yet, as the
    // referee's account is not activated.
    EXPECT_EQ(apply(annasCode.toLower()), (ReferralApplyResult{ReferralApplyOutcome::applied, false, 0}));
    const auto notReady = runTask(referrals().activateAccount());
    ASSERT_TRUE(notReady);
    EXPECT_EQ(notReady->status, QStringLiteral("not_ready"));
    backend.server->users().setEmailVerified(ben, true);
    const auto activated = runTask(referrals().activateAccount());
    ASSERT_TRUE(activated);
    // The 7 credits are 5 for the activation and 2 for the code, the shares the next test sees one
    // by one. The total of 17 leaves 10 from before.
    EXPECT_EQ(*activated, (billing::AccountActivationResult{QStringLiteral("activated"), 7}));
    EXPECT_EQ(credits(), 17.0);
    EXPECT_EQ(apply(annasCode), (ReferralApplyResult{ReferralApplyOutcome::alreadyApplied, false, 0}));

    signInDirectly("anna@example.org", "pass-1234");
    const billing::ReferralStatus annas = status();
    EXPECT_EQ(annas.rewardedReferrals, 1);
    EXPECT_EQ(annas.pendingReferrals, 0);
    // The referrer gains 2 as well: 10 and 2 make 12.
    EXPECT_EQ(credits(), 12.0);
    EXPECT_EQ(apply(annasCode).outcome, ReferralApplyOutcome::ownCode);
    EXPECT_TRUE(referralLines().isEmpty());
}

TEST_F(ReferralServiceTwoUsersTest, AnActivatedRefereeIsGrantedAtOnce) {
    const QString annasCode = codeOf("anna@example.org");
    signInVerified("cid@example.org");
    ASSERT_EQ(runTask(referrals().activateAccount())->credited, 5.0);
    EXPECT_EQ(apply(annasCode), (ReferralApplyResult{ReferralApplyOutcome::applied, true, 2}));
    EXPECT_EQ(credits(), 17.0);
}

TEST_F(ReferralServiceTwoUsersTest, TheAccountsThatMayNoLongerEnterACode) {
    const QString annasCode = codeOf("anna@example.org");
    const std::string annasUid = backend.server->users().byEmail("anna@example.org")->uid;

    // A checkout paid with an affiliate's code.
    signIn("dan@example.org");
    putPromotion("AFF", {{"kind", "affiliate"}, {"ownerUid", annasUid}});
    completeCheckout(
        runTask(service().createCheckoutSession(QStringLiteral("tarsil"), QStringLiteral("AFF"))));
    EXPECT_EQ(apply(annasCode).outcome, ReferralApplyOutcome::affiliateAttributed);

    // Six quick tries: the sixth is held back, whatever its code.
    signIn("eve@example.org");
    // Wrong codes count as tries. The sixth try uses a valid code, so its refusal comes from the
    // limit and not from the code.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(apply(QStringLiteral("ZZZZZZZZ")).outcome, ReferralApplyOutcome::invalidCode) << i;
    }
    EXPECT_EQ(apply(annasCode).outcome, ReferralApplyOutcome::rateLimited);

    // Seven days after the account was made.
    signIn("fay@example.org");
    // Moves the clock by 604800 seconds, the whole window. It comes last because the steps above
    // rely on the time not having jumped.
    ASSERT_EQ(backend.post("/control/clock", {{"advanceSeconds", 7 * 24 * 3600}}).status, 200);
    // The stand-in's clock moved, not this machine's: the cached token is renewed by hand.
    runTask(auth.idToken(true));
    EXPECT_EQ(apply(annasCode).outcome, ReferralApplyOutcome::expired);
    // The clock counts seconds, hence the factor of 1000. The deadline may equal the present
    // moment, so the check is only that it does not lie ahead.
    EXPECT_FALSE(status().canApplyUntil->toMSecsSinceEpoch() > backend.server->clock().now() * 1000);
}

} // namespace QV_UNIT_ID
} // namespace
