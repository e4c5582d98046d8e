// The second-factor enrolment with the real authentication plugin against the stand-in: the whole walk
// from sign-up to an enrolled phone with the codes the stand-in sent, and every way a send can fail.
#include "auth_screen_fixture.h"
#include "dialog_driver.h"
#include "mfa_enrollment_screen.h"
#include "widgets/phone_number_field.h"
#include "widgets/sms_code_fields.h"

#include <QCborMap>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

namespace channels = quorvantis::channels;
using quorvantis::auth::MfaEnrollmentScreen;
using quorvantis::testing::waitUntil;

using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

// addStartFault arms its refusals on this path, which is the request that asks for the SMS, so the
// sign-ins a test makes beforehand are not the target.
constexpr char kStartPath[] = "/identitytoolkit.googleapis.com/v2/accounts/mfaEnrollment:start";
// Expected both for a refusal whose message is empty and for a client that does not implement the
// call at all.
constexpr char kSendFailed[] = "Erreur lors de l'envoi du code.";
constexpr char kUnverifiedEmail[] =
    "Confirmez d'abord votre adresse e-mail avec le lien reçu, puis réessayez.";
// Shown under the code, and again under the number once the user goes back to that step.
constexpr char kWrongCode[] = "Code incorrect. Vérifiez le SMS reçu et saisissez-le à nouveau.";

class MfaEnrollmentScreenTest : public quorvantis::testing::AuthScreenFixture {
protected:
    // Set by open() and replaced by the next call. After navigator->pop() it still points at the
    // popped screen, so call open() again before using onCodeStep() or step().
    MfaEnrollmentScreen* screen = nullptr;

    // With a number the screen asks for a code as soon as it opens. Without one it waits for the
    // send button.
    void open(std::optional<QString> pendingPhone = std::nullopt) {
        screen = push(new MfaEnrollmentScreen(*scope, std::move(pendingPhone)));
    }
    // A verified account signed in with its password, as enrolment wants it.
    void signInVerified(const std::string& email) {
        backend.post("/control/users",
                     {{"email", email}, {"password", "pass-1234"}, {"emailVerified", true}});
        signInDirectly(email, "pass-1234");
        // signInDirectly alone is not enough to enrol: a test further down stops with the
        // expired-session text after just that step. Signing in again with the password is what
        // lets the start request through.
        runTask(auth.reauthenticateWithPassword(QString::fromStdString(email), QStringLiteral("pass-1234")));
        waitForSignedInUser(true);
    }
    // A verified account signed in through the service's login, which ends in a custom-token session and
    // keeps the quick-login credentials.
    void signInThroughTheLogin(const std::string& email) {
        backend.post("/control/users",
                     {{"email", email}, {"password", "pass-1234"}, {"emailVerified", true}});
        // Unlike signInVerified, no second sign-in follows here, so the first send is refused and
        // the screen itself has to sign in again.
        runTask(controller().signInWithEmail(QString::fromStdString(email), QStringLiteral("pass-1234")));
        waitForSignedInUser(true);
    }
    void typeNumber(const QString& national) {
        auto* number = find<QLineEdit>("mfaEnrollmentPhoneFieldNumber");
        // keyClicks adds to what the field already holds, so a number left from an earlier call
        // must go first. An empty argument leaves the field empty.
        number->clear();
        QTest::keyClicks(number, national);
    }
    QString codeTyped() { return find<quorvantis::framework::SmsCodeFields>("mfaEnrollmentCode")->code(); }
    // The error under a step, also while that step is not shown (behind the e-mail view, or the other step).
    QString errorUnder(const char* label) { return find(label)->isHidden() ? QString() : textOf(label); }
    QString phoneError() { return errorUnder("mfaEnrollmentPhoneError"); }
    QString codeError() { return errorUnder("mfaEnrollmentCodeError"); }
    bool sendReady() { return find<QWidget>("mfaEnrollmentSend")->isEnabled(); }
    // Asks the screen for its step and not a widget for its visibility, so it can be true while
    // the fade between the steps is still running.
    bool onCodeStep() { return screen->step() == MfaEnrollmentScreen::Step::codeVerification; }
    std::string lastCode(const std::string& phone) { return backend.lastSmsCode(phone); }
    // Counts what the authentication plugin reports for the account, independently of what the
    // screen displays.
    int factors() { return int(runTask(auth.enrolledFactors()).size()); }
    bool enrolledReported() {
        const auto& state = scope->read(quorvantis::auth::mfaEnrolledProvider);
        // A state that holds no value yet counts as not enrolled, and the first test also guards
        // the dereference.
        return state.hasValue() && *state.valueOrNull();
    }
    // Wraps the message in the service's JSON error object with status 400. The screen's text
    // follows from that message, so an empty one ends in the general kSendFailed.
    void addStartFault(const std::string& message, int count = 1) {
        addFault({{"path", kStartPath},
                  {"status", 400},
                  {"count", count},
                  {"contentType", "application/json"},
                  {"body", nlohmann::json{{"error", {{"code", 400}, {"message", message}}}}.dump()}});
    }
};

// The send button is never pressed here. Opening with a pending number makes a first request,
// refused for the unconfirmed address, and confirming the e-mail leads to the one that succeeds.
TEST_F(MfaEnrollmentScreenTest, ANewAccountGoesFromTheEmailLinkToAnEnrolledPhoneWithTheCodesSent) {
    signUp("nora@example.org");
    // Locked again, so the enrolment is seen to unlock it.
    scope->notifier(quorvantis::auth::sessionUnlockedProvider).setState(false);
    // Must be set before open(), which reads it as the constructor's argument.
    scope->notifier(quorvantis::auth::pendingMfaPhoneProvider).setState(QStringLiteral("+33612345678"));
    (void)scope->read(quorvantis::auth::mfaEnrolledProvider);
    open(scope->read(quorvantis::auth::pendingMfaPhoneProvider));
    EXPECT_TRUE(shown("emailVerificationScreen"));
    EXPECT_FALSE(shown("mfaEnrollmentPhoneStep"));
    // The request made at opening waits, unseen, in the error text.
    ASSERT_TRUE(waitUntil([&] { return phoneError() == kUnverifiedEmail; })) << phoneError().toStdString();
    EXPECT_EQ(smsTo("+33612345678"), 0);
    // The mail goes out beside that request, not before it.
    EXPECT_TRUE(waitUntil([&] { return mailsTo("nora@example.org") == 1; }));
    screenshots(QStringLiteral("mfa_enrollment_email"));

    followVerificationLink("nora@example.org");
    click("emailVerificationConfirm");
    ASSERT_TRUE(waitUntil([&] { return onCodeStep(); }));
    EXPECT_FALSE(shown("emailVerificationScreen"));
    // One SMS and not two, since the request refused at opening sent none.
    EXPECT_EQ(smsTo("+33612345678"), 1);
    // The header separates the country code from the rest of the number: +33612345678 becomes "+33
    // 612345678".
    EXPECT_EQ(textOf("mfaEnrollmentCodeHeaderText"), "Code envoyé au +33 612345678");
    // Past the fade between the steps.
    QTest::qWait(400);
    screenshots(QStringLiteral("mfa_enrollment_code"));

    // The sixth character starts the check by itself, so no click on the verify button follows.
    typeCode("mfaEnrollmentCode", QString::fromStdString(lastCode("+33612345678")));
    ASSERT_TRUE(waitUntil([&] { return sessionUnlocked() && enrolledReported(); }));
    EXPECT_EQ(factors(), 1);
    // The screen that shows this one moves on: nothing navigated here.
    EXPECT_EQ(navigator->top(), screen);
}

// Each case takes a fresh account and a fresh screen, so neither an error text nor a typed number
// carries over to the next.
TEST_F(MfaEnrollmentScreenTest, RefusedSendsShowTheirTextUnderTheNumberAndLeaveTheButtonReady) {
    const struct {
        const char* name;
        // Typed without a country code, which the field supplies: 612345678 would go to
        // +33612345678, the number checked below for having received nothing.
        QString number;
        std::string faultMessage; // none: the stand-in answers itself
        QString shown;
    } cases[] = {
        {"empty number", "", "", "Veuillez saisir un numéro de téléphone."},
        {"number the service refuses", "61", "",
         "Ce numéro de téléphone n'est pas valide. Vérifiez le pays et le numéro."},
        {"no client identifier", "612345678", "MISSING_CLIENT_IDENTIFIER",
         "La vérification par SMS est momentanément indisponible. Réessayez plus tard."},
        {"a refusal without a message", "612345678", " ", kSendFailed},
    };
    int account = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signInVerified("refused" + std::to_string(++account) + "@example.org");
        if (!c.faultMessage.empty()) {
            // An empty string in the table already means no fault, so a single space stands for a
            // fault whose message is empty.
            addStartFault(c.faultMessage == " " ? std::string() : c.faultMessage);
        }
        open();
        typeNumber(c.number);
        click("mfaEnrollmentSend");
        // The text and the button are awaited together, because a message alone would not show
        // that the user can try again.
        ASSERT_TRUE(waitUntil([&] { return phoneError() == c.shown && sendReady(); }))
            << phoneError().toStdString();
        EXPECT_FALSE(onCodeStep());
        EXPECT_EQ(smsTo("+33612345678"), 0);
        // Takes the screen off before the next case opens its own.
        navigator->pop();
    }
    // The message of the number field itself, once typed, which never blocks the send.
    open();
    // Ten digits starting with 01 form a French landline number, so the field objects to the kind
    // of number and not to its length.
    typeNumber(QStringLiteral("0142685300"));
    EXPECT_EQ(textOf("mfaEnrollmentPhoneFieldError"), "Invalid mobile phone number");
    EXPECT_TRUE(shown("mfaEnrollmentPhoneFieldError"));
    EXPECT_TRUE(sendReady());
    screenshots(QStringLiteral("mfa_enrollment_phone"));
}

// The first click covers a refusal, a silent sign-in with the stored password and a second
// request. The user sees only the code step, and a single SMS has gone out.
TEST_F(MfaEnrollmentScreenTest, ACustomTokenSessionSignsInAgainOnceWithTheStoredCredentials) {
    signInThroughTheLogin("olga@example.org");
    open();
    typeNumber(QStringLiteral("0612345678"));
    click("mfaEnrollmentSend");
    ASSERT_TRUE(waitUntil([&] { return onCodeStep(); })) << phoneError().toStdString();
    EXPECT_EQ(smsTo("+33612345678"), 1);
    EXPECT_EQ(codeError(), "");

    // The same refusal again on this screen is shown, not answered by a second sign-in.
    addStartFault("UNSUPPORTED_FIRST_FACTOR : MFA is not available for the given first factor.");
    click("mfaEnrollmentResend");
    ASSERT_TRUE(waitUntil([&] {
        // The text is chosen by the code before the colon in the message, here
        // UNSUPPORTED_FIRST_FACTOR.
        return codeError() == localisation.tr("auth.errors.unsupported_first_factor");
    })) << codeError().toStdString();
    EXPECT_EQ(smsTo("+33612345678"), 1);
}

TEST_F(MfaEnrollmentScreenTest, WithoutStoredCredentialsTheSignInAgainStopsAndNothingIsSent) {
    backend.post("/control/users",
                 {{"email", "pia@example.org"}, {"password", "pass-1234"}, {"emailVerified", true}});
    // Neither the controller's login, which would store credentials, nor the password sign-in of
    // signInVerified takes place, so the screen has nothing to sign in again with.
    signInDirectly("pia@example.org", "pass-1234");
    waitForSignedInUser(true);
    open();
    typeNumber(QStringLiteral("0612345678"));
    click("mfaEnrollmentSend");
    ASSERT_TRUE(waitUntil([&] {
        return phoneError() == "Session expirée. Déconnectez-vous et reconnectez-vous pour continuer." &&
               sendReady();
    })) << phoneError().toStdString();
    EXPECT_EQ(smsTo("+33612345678"), 0);
    // The message only asks the user to sign out: the screen does not do it for them.
    EXPECT_TRUE(runTask(auth.currentUser()).has_value());
}

TEST_F(MfaEnrollmentScreenTest, AnOldSignInOpensTheSessionExpiredDialogWhichOnlyItsButtonCloses) {
    signInVerified("quinn@example.org");
    ASSERT_EQ(backend.post("/control/clock", {{"advanceSeconds", 301}}).status, 200);
    open();
    typeNumber(QStringLiteral("0612345678"));
    click("mfaEnrollmentSend");
    QDialog* dialog = quorvantis::testing::shownDialog(*screen, "sessionExpiredDialog");
    ASSERT_NE(dialog, nullptr);
    // The send stays blocked for as long as the dialog is open.
    EXPECT_FALSE(sendReady());
    screenshots(QStringLiteral("mfa_enrollment_session_expired"));
    quorvantis::testing::saveScreenshot(*dialog, QStringLiteral("session_expired_dialog"),
                                        dialog->sizeHint());

    // A click near the corner, outside the dialog, and the Escape key are the usual ways to
    // dismiss one. Events are then processed so that a close still queued would show before the
    // check.
    QTest::mouseClick(navigator.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(runTask(auth.currentUser()).has_value());
    quorvantis::testing::pressDialogButton(dialog, "Accept");
    waitForSignedInUser(false);
    // Accepting signs the user out and leaves the session locked as well.
    EXPECT_FALSE(sessionUnlocked());
}

TEST_F(MfaEnrollmentScreenTest, TheCodeStepChecksOnlySixCharactersWithAnIdAndGoingBackKeepsEverything) {
    signInVerified("rosa@example.org");
    open();
    // Six characters before any code was sent start nothing.
    typeCode("mfaEnrollmentCode", QStringLiteral("123456"));
    EXPECT_TRUE(sendReady());
    EXPECT_EQ(phoneError(), "");

    typeNumber(QStringLiteral("0612345678"));
    click("mfaEnrollmentSend");
    ASSERT_TRUE(waitUntil([&] { return onCodeStep(); }));
    // Kept only to choose a wrong code that is sure to differ from it.
    const std::string first = lastCode("+33612345678");
    typeCode("mfaEnrollmentCode", QStringLiteral("12345"));
    // With five characters even an explicit click starts nothing: the button stays enabled and no
    // error appears.
    click("mfaEnrollmentVerify");
    EXPECT_TRUE(find<QWidget>("mfaEnrollmentVerify")->isEnabled());
    EXPECT_EQ(codeError(), "");

    // Picks 000000 unless that happens to be the code sent, in which case 111111 is wrong for
    // certain.
    const QString wrong = first == "000000" ? QStringLiteral("111111") : QStringLiteral("000000");
    typeCode("mfaEnrollmentCode", wrong);
    ASSERT_TRUE(waitUntil([&] { return !codeError().isEmpty(); }));
    EXPECT_EQ(codeError(), kWrongCode);
    EXPECT_EQ(codeTyped(), wrong);
    EXPECT_EQ(factors(), 0);

    click("mfaEnrollmentEditNumber");
    EXPECT_EQ(screen->step(), MfaEnrollmentScreen::Step::phoneInput);
    EXPECT_EQ(find<QLineEdit>("mfaEnrollmentPhoneFieldNumber")->text(), "0612345678");
    // Both steps show the same error, so the refusal of the code now stands under the number.
    EXPECT_EQ(phoneError(), kWrongCode);
    EXPECT_EQ(codeTyped(), wrong);
    // A new send replaces the id: the first code no longer enrols.
    click("mfaEnrollmentSend");
    // The count of two shows that a second SMS really went out and that the step did not just
    // change back.
    ASSERT_TRUE(waitUntil([&] { return onCodeStep() && smsTo("+33612345678") == 2; }));
    // Even a new send leaves the old digits in place, and typeCode then replaces them.
    EXPECT_EQ(codeTyped(), wrong);
    typeCode("mfaEnrollmentCode", QString::fromStdString(lastCode("+33612345678")));
    ASSERT_TRUE(waitUntil([&] { return sessionUnlocked(); })) << codeError().toStdString();
    EXPECT_EQ(factors(), 1);
}

// Each step has its own cancel button. Both must sign out and return to the first route.
TEST_F(MfaEnrollmentScreenTest, CancelSignsOutAndLeavesOnlyTheFirstRoute) {
    for (const char* button : {"mfaEnrollmentCancel", "mfaEnrollmentPhoneCancel"}) {
        SCOPED_TRACE(button);
        signInVerified(std::string("sam.") + button + "@example.org");
        // Gives the controller a user, so that the empty one found at the end shows that
        // cancelling cleared it.
        controller().setSignedInUser({QStringLiteral("x")});
        open();
        ASSERT_EQ(navigator->routes().size(), 2u);
        click(button);
        ASSERT_TRUE(waitUntil([&] { return navigator->routes().size() == 1; }));
        waitForSignedInUser(false);
        EXPECT_TRUE(controllerState().hasValue());
        // The state holds a value, and that value is an empty user: signed out, not loading or
        // failed.
        EXPECT_FALSE(controllerState().valueOrNull()->has_value());
    }
}

// A client without the phone enrolment (as on Windows), then one answering a refusal by its code.
TEST_F(MfaEnrollmentScreenTest, WithoutAnEnrolmentFacilityEachSendSaysItFailedAndStaysReady) {
    signInVerified("tara@example.org");
    authPlugin.reset();
    channels::BinaryMessenger host{hub.hostEnd(), QvMessengerGetApi()};
    channels::MethodChannel channel(host, QStringLiteral("quorvantis/firebase_auth"));
    // The handler captures this by reference, so setting it to true later changes the answers
    // without installing a new handler.
    bool implemented = false;
    channel.setMethodCallHandler(
        [&](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            // A signed-in user must still be reported, or the service would stop before it reaches
            // the enrolment call.
            if (call.method == QLatin1String("currentUser")) {
                responder.success(QCborMap{{QStringLiteral("uid"), QStringLiteral("u-9")}});
            } else if (call.method == QLatin1String("startPhoneEnrollment") && implemented) {
                responder.error(QStringLiteral("invalid-phone-number"),
                                QStringLiteral("INVALID_PHONE_NUMBER : Invalid format."), QCborValue());
            } else {
                responder.notImplemented();
            }
        });
    open();
    typeNumber(QStringLiteral("0612345678"));
    // The second press shows that the first failure left the button usable.
    for (int press = 0; press < 2; ++press) {
        click("mfaEnrollmentSend");
        ASSERT_TRUE(waitUntil([&] { return phoneError() == kSendFailed && sendReady(); }))
            << phoneError().toStdString();
    }
    implemented = true;
    click("mfaEnrollmentSend");
    ASSERT_TRUE(waitUntil([&] {
        return phoneError() == localisation.tr("auth.errors.invalid_phone_number") && sendReady();
    })) << phoneError().toStdString();
    // The handler refers to locals of this test, so it is removed before they go.
    channel.setMethodCallHandler(nullptr);
}

} // namespace QV_UNIT_ID
} // namespace
