// The second-factor verification at sign-in, with a real challenge of the stand-in's "/auth/login" and
// the SMS codes it sent.
#include "auth_screen_fixture.h"
#include "mfa_verification_screen.h"
#include "navigation/overlay_toast.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "widgets/sms_code_fields.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

using quorvantis::auth::AuthFailure;
using quorvantis::auth::MfaVerificationScreen;
using quorvantis::shell::DiagnosticLogger;
using quorvantis::testing::waitUntil;

using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

// Each test gets its challenge from a refused sign-in, opens the screen on it and polls what is
// shown, because sending and checking a code end later on the event loop.
class MfaVerificationScreenTest : public quorvantis::testing::AuthScreenFixture {
protected:
    // Shared by the accounts challengeFor() makes, so it is also the key under which the tests
    // read the sent code back.
    static constexpr char kPhone[] = "+33655443322";
    // The latest screen pushed by open(), null before that. Comparing it with navigator->top()
    // shows that the screen has not closed.
    MfaVerificationScreen* screen = nullptr;

    // The challenge the service's login gives an account with a second factor.
    AuthFailure challengeFor(const std::string& email) {
        // The phone is what gives the account its second factor, so the sign-in below ends in a
        // challenge and not in a user.
        createUser(email, "pass-1234", kPhone);
        const auto result = runTask(
            scope->read(quorvantis::auth::authRepositoryProvider)
                ->signInWithEmailAndPassword(QString::fromStdString(email), QStringLiteral("pass-1234")));
        // Both outcomes become an AuthFailure: a sign-in that unexpectedly succeeds gives a
        // default one, and the isRestMfa check judges it like any other. That check is an EXPECT
        // because gtest's ASSERT macros cannot be used in a function that returns a value.
        const auto challenge =
            result.fold([](const AuthFailure& failure) { return failure; },
                        [](const quorvantis::framework::HostedUser&) { return AuthFailure(); });
        EXPECT_TRUE(challenge.isRestMfa);
        return challenge;
    }
    void open(AuthFailure challenge) {
        // The challenge is taken by value and moved on, so a caller can keep its own, change a
        // field and open again.
        screen = push(new MfaVerificationScreen(*scope, std::move(challenge)));
    }
    // Means idle, not that a code was sent: it also holds after a refused send or an incomplete
    // challenge, so tests check error() as well.
    bool waitingForCode() { return shown("mfaVerificationVerify") && !shown("mfaVerificationProgress"); }
    QString details() {
        // A hidden box reads as an empty string, which lets a test wait for the details with
        // isEmpty().
        return shown("mfaVerificationDetails") ? textOf("mfaVerificationDetailsText") : QString();
    }
    QString error() { return shown("mfaVerificationError") ? textOf("mfaVerificationError") : QString(); }
    static bool logged(const QString& line) {
        for (const QString& entry : DiagnosticLogger::shared().pendingLines()) {
            // The text must run from a "] " to the end of the entry, so whatever the logger puts
            // in front does not matter but extra text behind does.
            if (entry.endsWith(QStringLiteral("] ") + line)) {
                return true;
            }
        }
        return false;
    }
    static bool loggedStarting(const QString& prefix) {
        for (const QString& entry : DiagnosticLogger::shared().pendingLines()) {
            // For messages whose end is not fixed, such as an exception followed by a line break
            // and more text.
            if (entry.contains(QStringLiteral("] ") + prefix)) {
                return true;
            }
        }
        return false;
    }
    void refuseNextCodeRequest() {
        // Add this after the screen's first send has ended, or the fault would meet that request
        // instead of the resend. The body's error text is what the details box has to show.
        addFault({{"path", "/auth/request-sms"},
                  {"status", 400},
                  {"contentType", "application/json"},
                  {"body", R"({"error":"Numéro inconnu"})"}});
    }
};

TEST_F(MfaVerificationScreenTest, TheCodeTheStandInSentSignsInUnlocksAndCloses) {
    const AuthFailure challenge = challengeFor("una@example.org");
    open(challenge);
    EXPECT_TRUE(logged("[MFA_SCREEN] setUp: MfaVerificationScreen créé. isRestMfa=true, hints=null"));
    // Sending: both buttons give way to the indicator.
    EXPECT_TRUE(shown("mfaVerificationProgress"));
    EXPECT_FALSE(shown("mfaVerificationVerify"));
    EXPECT_FALSE(shown("mfaVerificationResend"));
    // Opening the screen is enough to request the code; nothing is clicked before this wait.
    ASSERT_TRUE(waitUntil([&] { return waitingForCode(); }));
    EXPECT_EQ(error(), "");
    const std::string code = backend.lastSmsCode(kPhone);
    ASSERT_EQ(code.size(), 6u);
    screenshots(QStringLiteral("mfa_verification"));

    typeCode("mfaVerificationCode", QString::fromStdString(code));
    // The verify button is not clicked: the sixth character has to start the check. One remaining
    // route means the screen has closed itself.
    ASSERT_TRUE(waitUntil([&] { return navigator->routes().size() == 1; }));
    const auto user = runTask(auth.currentUser());
    ASSERT_TRUE(user);
    EXPECT_EQ(user->email, "una@example.org");
    EXPECT_TRUE(sessionUnlocked());
    ASSERT_TRUE(controllerState().hasValue());
    EXPECT_EQ(*controllerState().valueOrNull(), quorvantis::auth::AppUser{user->uid});
}

TEST_F(MfaVerificationScreenTest, AWrongCodeShowsTheFixedTextKeepsTheCodeAndSignsNobodyIn) {
    open(challengeFor("vida@example.org"));
    ASSERT_TRUE(waitUntil([&] { return waitingForCode(); }));
    const std::string code = backend.lastSmsCode(kPhone);
    // Must differ from the real code: 000000 is used unless that is the code sent, and then
    // 111111.
    const QString wrong = code == "000000" ? QStringLiteral("111111") : QStringLiteral("000000");
    typeCode("mfaVerificationCode", wrong);
    // Waits for the text and for the buttons, so the checks below run once the verification has
    // ended.
    ASSERT_TRUE(waitUntil([&] { return !error().isEmpty() && waitingForCode(); }));
    EXPECT_EQ(error(), "Code invalide ou expiré.");
    EXPECT_EQ(find<quorvantis::framework::SmsCodeFields>("mfaVerificationCode")->code(), wrong);
    EXPECT_FALSE(runTask(auth.currentUser()));
    EXPECT_FALSE(sessionUnlocked());
    EXPECT_EQ(navigator->top(), screen);
    // The console only.
    EXPECT_FALSE(loggedStarting("MFA Login verify code exception: "));
    // Five characters start nothing.
    typeCode("mfaVerificationCode", QStringLiteral("12345"));
    click("mfaVerificationVerify");
    // Read straight after the click: a started check would have replaced the button with the
    // indicator.
    EXPECT_TRUE(waitingForCode());
}

TEST_F(MfaVerificationScreenTest, ARefusedSendShowsItsDetailsWhichALongPressCopiesAndAFailedVerifyKeeps) {
    // Made before the screen opens so that the notice raised by copying can be found through
    // current().
    quorvantis::framework::OverlayToast overlay(*navigator);
    open(challengeFor("wren@example.org"));
    // The first send must succeed before the fault is added, since the wrong code at the end is
    // checked against its id.
    ASSERT_TRUE(waitUntil([&] { return waitingForCode(); }));
    refuseNextCodeRequest();
    click("mfaVerificationResend");
    ASSERT_TRUE(waitUntil([&] { return !details().isEmpty() && waitingForCode(); }));
    EXPECT_EQ(error(), "Impossible d'envoyer le code SMS.");
    // The service's "Numéro inconnu" reaches the box wrapped in two exception prefixes, and the
    // log line carries the same text.
    EXPECT_EQ(details(), "Exception: Exception: Numéro inconnu");
    EXPECT_TRUE(logged("[MFA_SCREEN] MFA Login REST send code failed: Exception: Exception: Numéro inconnu"));
    screenshots(QStringLiteral("mfa_verification_refused"));

    auto* box = find("mfaVerificationDetails");
    // The button stays down until the clipboard holds the details, so the copy has to come from
    // the hold itself and not from the release.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == details(); }));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_NE(overlay.current(), nullptr);

    // The first code's id is still known: a wrong code is checked and the details stay.
    typeCode("mfaVerificationCode",
             QStringLiteral("99999") + QChar(backend.lastSmsCode(kPhone) == "999999" ? u'8' : u'9'));
    // The code typed is 999999, or 999998 if 999999 was the one sent. The wait compares the exact
    // text because the message of the refused send is still showing, so a non-empty error would
    // prove nothing.
    ASSERT_TRUE(waitUntil([&] { return error() == "Code invalide ou expiré."; }));
    EXPECT_EQ(details(), "Exception: Exception: Numéro inconnu");
}

TEST_F(MfaVerificationScreenTest, AnIncompleteChallengeNeverReachesTheBackend) {
    AuthFailure challenge = challengeFor("xia@example.org");
    // Without this id the screen has to stop before its request, and the details must name the
    // missing field.
    challenge.mfaEnrollmentId.reset();
    open(challenge);
    ASSERT_TRUE(waitUntil([&] { return waitingForCode(); }));
    EXPECT_EQ(error(), "Une erreur inattendue est survenue.");
    EXPECT_EQ(details(), "Exception: Défi de second facteur incomplet : mfaEnrollmentId manquant.");
    EXPECT_TRUE(
        loggedStarting("[MFA_SCREEN] Exception REST lors de l'envoi: Exception: Défi de second facteur "
                       "incomplet : mfaEnrollmentId manquant.\n"));
    // No code exists for the phone: the password sign-in sends none by itself, and the screen
    // stopped before asking for one.
    EXPECT_EQ(backend.lastSmsCode(kPhone), "");
}

TEST_F(MfaVerificationScreenTest, TheSubtitleNamesThePhoneOnlyWhenTheChallengeHasOne) {
    const struct {
        const char* name;
        // Absent and empty are separate cases that must read alike; otherwise an empty phone would
        // leave a bare "()" in the subtitle.
        std::optional<QString> phone;
        QString subtitle;
    } cases[] = {
        {"masked phone", QStringLiteral("+*******3322"),
         "Saisissez le code à 6 chiffres reçu par SMS (+*******3322)"},
        {"empty phone", QString(), "Saisissez le code à 6 chiffres reçu par SMS"},
        {"no phone", std::nullopt, "Saisissez le code à 6 chiffres reçu par SMS"},
    };
    AuthFailure challenge = challengeFor("yara@example.org");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        challenge.phoneNumber = c.phone;
        open(challenge);
        EXPECT_EQ(textOf("mfaVerificationText"), c.subtitle);
        // Lets the send started by this opening finish before going back, so it does not run on
        // into the next case.
        ASSERT_TRUE(waitUntil([&] { return waitingForCode(); }));
        click("mfaVerificationBack");
        EXPECT_EQ(navigator->routes().size(), 1u);
    }
}

} // namespace QV_UNIT_ID
} // namespace
