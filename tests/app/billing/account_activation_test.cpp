#include "billing/account_activation_service.h"
#include "billing/credit_account_activation.h"
#include "referral_scope_fixture.h"

namespace billing = quorvantis::billing;
using billing::AccountActivationResult;
using billing::AccountActivationService;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The activation over the stand-in, the scope's box and a snack bar that records its messages.
class AccountActivationTest : public quorvantis::testing::ReferralScopeFixture {
protected:
    QStringList shown;

    // creditAccountActivation run to its end; its failure's message, or empty.
    std::string credit() {
        try {
            runTask(billing::creditAccountActivation(
                *scope, [this](const QString& message) { shown.append(message); }));
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }
    // Empty when no flag was written for this user; the key holds the uid, so users do not share
    // one.
    std::optional<QString> flag(const std::string& uid) const {
        return box.get(AccountActivationService::activationFlagKey(QString::fromStdString(uid)));
    }
    std::size_t activationsSent() const { return sent("/account/activate").size(); }
    std::size_t billingReads() const { return sent("/billing/info").size(); }
    QString creditedText(const char* count) const {
        return localisation.tr("referral.activation_credited",
                               {{QStringLiteral("count"), QString::fromLatin1(count)}});
    }
};

// The status is compared exactly, so "Activated" with a capital does not count. The second value
// is 5 for the refused ones: a number there does not make an activation.
TEST(AccountActivation, OnlyAConfirmationCountsAsActivated) {
    for (const char* status : {"activated", "already_activated"}) {
        EXPECT_TRUE(billing::isAccountActivated({QString::fromLatin1(status), 0})) << status;
    }
    for (const char* status : {"not_ready", "Activated", "", "pending"}) {
        EXPECT_FALSE(billing::isAccountActivated({QString::fromLatin1(status), 5})) << status;
    }
    EXPECT_EQ(AccountActivationService::activationFlagKey(QStringLiteral("u1")),
              QStringLiteral("account_activated_u1"));
}

TEST_F(AccountActivationTest, ANewAccountIsCreditedOnceAndRemembered) {
    const std::string uid = signInVerified("ana@example.org");
    ASSERT_TRUE(billingShown());
    EXPECT_EQ(credit(), "");
    EXPECT_EQ(flag(uid), QStringLiteral("true"));
    EXPECT_EQ(shown, QStringList{creditedText("5")});
    // The read behind billingShown() was the first, so 2 means one refresh. It is waited for
    // because it may still be running when credit() returns; the balance of 15 includes the 5 just
    // credited.
    EXPECT_TRUE(waitUntil([&] { return billingReads() == 2; }));
    EXPECT_TRUE(waitUntil([&] { return shownInfo() != nullptr && shownInfo()->profile.credits == 15.0; }));

    // The flag: no request at all, nothing shown.
    shown.clear();
    EXPECT_EQ(credit(), "");
    EXPECT_EQ(activationsSent(), 1u);
    EXPECT_TRUE(shown.isEmpty());

    // Another user of this machine is activated separately.
    const std::string other = signInVerified("bob@example.org");
    EXPECT_EQ(credit(), "");
    EXPECT_EQ(activationsSent(), 2u);
    EXPECT_EQ(flag(other), QStringLiteral("true"));
    EXPECT_EQ(shown, QStringList{creditedText("5")});
}

TEST_F(AccountActivationTest, EachAnswerHasItsEffect) {
    const std::string uid = signIn("cid@example.org");
    // Its first read done, each refresh is one more.
    ASSERT_TRUE(billingShown());
    struct Case {
        const char* name;
        int status; // 0: the stand-in's own answer
        const char* body;
        bool flagged;
        const char* creditedCount; // null: nothing shown, no refresh
        bool consoleLine;
    };
    // The status decides the flag, and the credited number decides the message and the refresh: a
    // bare {"credited":2} shows "2" and leaves no flag. The row that sets the flag has to stay
    // last, since a flagged user sends no request and later rows would not meet their reply.
    const Case cases[] = {
        {"not ready", 0, "", false, nullptr, false},
        {"credits without a status", 200, R"({"credited":2})", false, "2", false},
        {"half a credit", 200, R"({"status":"not_ready","credited":2.5})", false, "2.5", false},
        {"refused", 500, R"({"status":"activated","credited":5})", false, nullptr, false},
        {"credits of another kind", 200, R"({"status":"activated","credited":"5"})", false, nullptr, true},
        {"eligibility of another kind", 200, R"({"status":"activated","freeCreditsEligible":1})", false,
         nullptr, true},
        {"not JSON", 200, "<html>", false, nullptr, true},
        {"already activated", 200, R"({"status":"already_activated","credited":null,"referral":null})", true,
         nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        logLines.clear();
        const std::size_t readsBefore = billingReads();
        if (c.status != 0) {
            answerNext("/account/activate", c.status, c.body);
        }
        EXPECT_EQ(credit(), "");
        EXPECT_EQ(flag(uid).has_value(), c.flagged);
        EXPECT_EQ(shown, c.creditedCount ? QStringList{creditedText(c.creditedCount)} : QStringList{});
        if (c.creditedCount) {
            EXPECT_TRUE(waitUntil([&] { return billingReads() == readsBefore + 1; }));
        }
        // A reply of the wrong shape ends in this console line naming the error type, while
        // credit() still returns empty.
        EXPECT_EQ(referralLines(),
                  c.consoleLine
                      ? QStringList{QStringLiteral(
                            "[REFERRAL] Activation impossible : quorvantis::framework::FormatError")}
                      : QStringList{});
    }
}

TEST_F(AccountActivationTest, ABoxThatCannotBeWrittenOrReadFailsTheCall) {
    const std::string uid = signInVerified("dan@example.org");
    box.failWrites = true;
    // The flag is written before the message is shown, so a failing write leaves shown empty
    // although the backend has activated the account.
    EXPECT_EQ(credit(), "box write failed");
    EXPECT_TRUE(shown.isEmpty());
    box.failWrites = false;
    EXPECT_FALSE(flag(uid));

    // Asked again: the backend has activated the account already, and nothing more is credited.
    EXPECT_EQ(credit(), "");
    EXPECT_EQ(flag(uid), QStringLiteral("true"));
    EXPECT_TRUE(shown.isEmpty());

    box.failReads = true;
    EXPECT_EQ(credit(), "box read failed");
    box.failReads = false;
    // Still 2, from the two calls above: the flag is read before the request, and a failing read
    // stops there.
    EXPECT_EQ(activationsSent(), 2u);
}

TEST_F(AccountActivationTest, NobodySignedInAsksNothing) {
    EXPECT_EQ(credit(), "");
    EXPECT_EQ(activationsSent(), 0u);
    EXPECT_TRUE(shown.isEmpty());
    // Called directly with a uid, the service still answers false when nobody is signed in.
    EXPECT_FALSE(runTask(
        scope->read(billing::accountActivationServiceProvider)->activateAccountOnce(QStringLiteral("x"))));
}

} // namespace QV_UNIT_ID
} // namespace
