// The e-mail step with the real authentication plugin against the stand-in: what it sends, with which
// settings, and what the user is told.
#include "auth_screen_fixture.h"
#include "email_verification_screen.h"
#include "tasks/mounted_guard.h"

#include <QAbstractButton>

using quorvantis::auth::EmailVerificationScreen;

using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

// A send counts as ended when the resend button is enabled again. That holds for a send that
// succeeded, one that failed and one that was not needed, so the tests share one wait and then
// look at the outbox and the snack bar.
class EmailVerificationScreenTest : public quorvantis::testing::AuthScreenFixture {
protected:
    // Counted rather than flagged, so a callback run twice would not pass for one run.
    int verifiedCalls = 0;
    int cancelCalls = 0;

    // Sending starts as the screen opens, without a press, so each test has its user signed in,
    // and its faults set, before calling this.
    EmailVerificationScreen* open() {
        return push(new EmailVerificationScreen(
            *scope, [this] { ++verifiedCalls; }, [this] { ++cancelCalls; }));
    }
    QAbstractButton* resend() { return find<QAbstractButton>("emailVerificationResend"); }
    bool sendEnded() { return resend()->isEnabled(); }
};

TEST_F(EmailVerificationScreenTest, OpeningSendsOneEmailWithTheServicesSettingsAndResendWaitsForIt) {
    signUp("ines@example.org");
    open();
    // Read with no wait in between: were the button still enabled here, sendEnded() would hold at
    // once and the wait below would prove nothing.
    EXPECT_FALSE(resend()->isEnabled());
    EXPECT_EQ(resend()->text(), "Envoi en cours…");
    EXPECT_EQ(
        textOf("emailVerificationText"),
        "Pour activer la sécurité 2FA, confirmez d'abord votre adresse e-mail. Un lien de vérification a été "
        "envoyé à ines@example.org.");
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return sendEnded(); }));
    EXPECT_EQ(mailsTo("ines@example.org"), 1);
    EXPECT_EQ(snackBar(), "E-mail de vérification envoyé.");
    EXPECT_EQ(resend()->text(), "Renvoyer l'e-mail de vérification");
    // The continue address is the service's web origin, not the backend the client talks to.
    const nlohmann::json expected = {{"continueUrl", "https://api.quorvantis.example/auth/verify-email"},
                                     {"canHandleCodeInApp", true},
                                     {"androidPackageName", "com.quorvantis.quorvantis"},
                                     {"androidInstallApp", true},
                                     {"androidMinimumVersion", "1"},
                                     {"iOSBundleId", "com.quorvantis.quorvantis"}};
    // Compared as a whole object, so a setting that is missing, added or of another type fails
    // too.
    EXPECT_EQ(backend.lastEmail("ines@example.org")["content"]["actionCodeSettings"], expected);
    screenshots(QStringLiteral("email_verification"));

    click("emailVerificationResend");
    EXPECT_FALSE(resend()->isEnabled());
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return sendEnded(); }));
    // The count goes from 1 to 2: one press, one more e-mail.
    EXPECT_EQ(mailsTo("ines@example.org"), 2);
    click("emailVerificationCancel");
    EXPECT_EQ(cancelCalls, 1);
    EXPECT_EQ(verifiedCalls, 0);
}

TEST_F(EmailVerificationScreenTest, ConfirmingBeforeTheLinkSaysSoAndAfterItReportsTheAddressVerified) {
    signUp("jade@example.org");
    open();
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return sendEnded(); }));
    click("emailVerificationConfirm");
    // The opening send has already left its own message in the snack bar, so the wait is for this
    // exact text and not for just any message.
    ASSERT_TRUE(quorvantis::testing::waitUntil(
        [&] { return snackBar() == "E-mail non encore vérifié. Ouvrez le lien reçu, puis réessayez."; }));
    EXPECT_EQ(verifiedCalls, 0);

    followVerificationLink("jade@example.org");
    // The same screen is asked again without being reopened, so the press itself has to fetch the
    // new state from the service.
    click("emailVerificationConfirm");
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return verifiedCalls == 1; }));
    EXPECT_TRUE(runTask(auth.currentUser())->emailVerified);
}

TEST_F(EmailVerificationScreenTest, FailuresOfTheSendAndOfTheReloadAreShownAndTheViewStays) {
    signUp("kira@example.org");
    // Set before open(), because the opening send is the one to fail. A fault is spent on one
    // request: the resend at the end goes through with nothing removed in between.
    addFault({{"path", "/identitytoolkit.googleapis.com/v1/accounts:sendOobCode"}, {"status", 503}});
    open();
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return sendEnded(); }));
    EXPECT_EQ(snackBar(), "Erreur : Une erreur est survenue. Veuillez réessayer.");
    EXPECT_EQ(mailsTo("kira@example.org"), 0);

    // Both failures show the same text. Without this the wait for the second message would be met
    // at once by the first.
    quorvantis::framework::SnackBar::current(*navigator)->dismiss();
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return snackBar().isEmpty(); }));
    addFault({{"path", "/identitytoolkit.googleapis.com/v1/accounts:lookup"}, {"status", 503}});
    click("emailVerificationConfirm");
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] {
        return snackBar() == "Erreur : Une erreur est survenue. Veuillez réessayer.";
    })) << snackBar().toStdString();
    EXPECT_EQ(verifiedCalls, 0);
    // The screen still works after two failures, and its outbox count goes from 0 to 1.
    click("emailVerificationResend");
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return mailsTo("kira@example.org") == 1; }));
}

TEST_F(EmailVerificationScreenTest, AVerifiedAddressGetsNoEmailAndNoMessage) {
    // Created directly as verified, since an address from signUp() still has its link to follow.
    backend.post("/control/users",
                 {{"email", "lena@example.org"}, {"password", "pass-1234"}, {"emailVerified", true}});
    signInDirectly("lena@example.org", "pass-1234");
    waitForSignedInUser(true);
    open();
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return sendEnded(); }));
    EXPECT_EQ(mailsTo("lena@example.org"), 0);
    EXPECT_EQ(snackBar(), "");
}

TEST_F(EmailVerificationScreenTest, AViewClosedWhileSendingShowsNothing) {
    signUp("mona@example.org");
    open();
    // Closed straight after opening, while the send is still running. The send is not called off:
    // its e-mail arrives all the same.
    navigator->pop();
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return mailsTo("mona@example.org") == 1; }));
    // A later call through the same plugin, so the send's own answer has been handled by then.
    runTask(auth.reload());
    EXPECT_EQ(snackBar(), "");
}

} // namespace QV_UNIT_ID
} // namespace
