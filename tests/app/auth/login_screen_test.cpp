// The login screen over the stand-in: what its sign-in sends, when quick login is offered, and how it reacts
// to the controller: a challenge opens the second-factor screen, a refusal is a snack bar.
#include "auth_screen_fixture.h"
#include "errors/app_exception.h"
#include "local_auth/local_auth_plugin.h"
#include "login_screen.h"
#include "platform/local_verification_client.h"
#include "shell/diagnostics/diagnostic_logger.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using quorvantis::auth::LoginScreen;
using quorvantis::backend::RequestLog;
using quorvantis::shell::DiagnosticLogger;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The fixture's credential store, counting its reads, so a test knows when the screen's check has run.
class CountingSecureStorage : public quorvantis::testing::FakeSecureStorage {
public:
    // Not a coroutine itself: the read is counted at the call, and the base's task is handed back
    // unchanged.
    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++reads;
        return FakeSecureStorage::read(std::move(key));
    }
    int reads = 0;
};

class LoginScreenTest : public quorvantis::testing::AuthScreenFixture {
protected:
    // A missing button gives a text such as "<no loginSignIn>", which fails the comparison by name
    // instead of dereferencing null.
    QString buttonText(const char* name) const {
        const auto* button = find<QAbstractButton>(name);
        return button != nullptr ? button->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }
    CountingSecureStorage storage;
    LoginScreen* screen = nullptr;
    // Where this screen's part of the shared log begins. The logger is common to the whole
    // process, so lines from earlier screens may be in it.
    std::size_t logStart = 0;

    void SetUp() override {
        AuthScreenFixture::SetUp();
        useVerification(&verification);
    }
    // Builds a new scope around the given facility, which stays owned by the caller. It has to run
    // before open(), because the screen is handed the scope that exists at that moment; a later
    // call would not change a screen already shown.
    void useVerification(quorvantis::framework::LocalVerification* facility) {
        auto overrides = this->overrides();
        overrides.push_back(quorvantis::shell::secureStorageProvider.overrideWithValue(&storage));
        overrides.push_back(quorvantis::auth::localVerificationProvider.overrideWithValue(facility));
        scope = std::make_unique<quorvantis::framework::state::ProviderContainer>(overrides);
    }
    // Opens the screen once the controller knows the signed-in user, and waits for its quick-login check.
    void open() {
        ASSERT_TRUE(waitUntil([&] { return !controllerState().isLoading(); }));
        logStart = DiagnosticLogger::shared().pendingLines().size();
        // Compared with the count before opening and not with zero, as some tests open the screen
        // several times over the same storage.
        const int reads = storage.reads;
        screen = push(new LoginScreen(*scope));
        // The stored e-mail is read even when no verification is offered, so this wait also ends
        // in the cases where quick login stays hidden.
        ASSERT_TRUE(waitUntil([&] { return storage.reads > reads; }));
    }
    void type(const char* field, const QString& text) {
        auto* edit = find<QLineEdit>(field);
        // Emptied first, since keyClicks() adds to what is there. With an empty text the field is
        // simply left blank, which the tests of missing input rely on.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    std::vector<RequestLog::Entry> logins() const { return backend.server->requests().to("/auth/login"); }
    // Returns the screen's lines since open(), each cut to start at its tag. Whatever the logger
    // writes before the tag is dropped, so the tests can compare whole lines exactly.
    QStringList screenLines() const {
        QStringList lines;
        const auto all = DiagnosticLogger::shared().pendingLines();
        for (std::size_t i = logStart; i < all.size(); ++i) {
            const qsizetype at = all[i].indexOf(QStringLiteral("[LOGIN_SCREEN]"));
            if (at >= 0) {
                lines << all[i].mid(at);
            }
        }
        return lines;
    }
    // The plugin can have its user before the controller has left its loading state, so a test
    // that reads the controller or the button's label waits for this as well.
    void waitUntilSettled() {
        ASSERT_TRUE(waitUntil([&] { return !controllerState().isLoading(); }));
    }
};

TEST_F(LoginScreenTest, SendsTheTrimmedEmailAndThePasswordAsTypedOnceAndStaysAfterTheSignIn) {
    // The space at the end belongs to the password. If the screen trimmed it as it trims the
    // e-mail, the sign-in would fail.
    const std::string uid = createUser("ana@example.org", "pass-1234 ");
    open();
    EXPECT_EQ(buttonText("loginSignIn"), "Se connecter");
    type("loginEmail", QStringLiteral("  ana@example.org \t"));
    type("loginPassword", QStringLiteral("pass-1234 "));
    EXPECT_EQ(find<QLineEdit>("loginPassword")->echoMode(), QLineEdit::Password);

    click("loginSignIn");
    // Loading from the press on: the label says so and neither a press nor Enter starts another sign-in.
    EXPECT_EQ(buttonText("loginSignIn"), "Connexion en cours…");
    find<QAbstractButton>("loginSignIn")->click();
    QTest::keyClick(find<QLineEdit>("loginPassword"), Qt::Key_Return);
    waitForSignedInUser(true);
    waitUntilSettled();

    const auto sent = logins();
    // One entry for a press, a second press and Enter: the last two came while the first was
    // loading and sent nothing.
    ASSERT_EQ(sent.size(), 1u);
    // The log keeps a fingerprint in place of the password, so the expected value is made the same
    // way. A trimmed password would give a different one.
    EXPECT_EQ(
        nlohmann::json::parse(sent[0].body),
        (nlohmann::json{{"email", "ana@example.org"}, {"password", RequestLog::fingerprint("pass-1234 ")}}));
    // A successful sign-in leaves both credentials in storage, as they were sent. Quick login
    // later depends on them.
    EXPECT_EQ(storage.entries.value("email"), "ana@example.org");
    EXPECT_EQ(storage.entries.value("password"), "pass-1234 ");
    EXPECT_EQ(buttonText("loginSignIn"), "Se connecter");
    EXPECT_EQ(snackBar(), "");
    // The screen that shows this one replaces it; it does not leave by itself.
    EXPECT_EQ(navigator->top(), screen);
    const QStringList lines = screenLines();
    // Both state changes reached the screen. The check is for their presence and not for their
    // order.
    EXPECT_TRUE(lines.contains("[LOGIN_SCREEN] authControllerProvider changed: AsyncLoading<AppUser?>"));
    EXPECT_TRUE(lines.contains("[LOGIN_SCREEN] authControllerProvider changed: AsyncData<AppUser?>"));
    EXPECT_TRUE(lines.contains(QStringLiteral("[LOGIN_SCREEN] AsyncData: user=%1. Refresh biometric.")
                                   .arg(QString::fromStdString(uid))));
}

TEST_F(LoginScreenTest, AMissingEmailOrPasswordSendsNothingAndSaysNothing) {
    // The account exists so that the complete form at the end can succeed, which shows that the
    // earlier silence was due to the missing fields.
    createUser("ben@example.org", "pass-1234");
    open();
    const struct {
        const char* name;
        QString email;
        QString password;
    } cases[] = {
        {"nothing typed", QString(), QString()},
        {"no e-mail", QString(), QStringLiteral("pass-1234")},
        {"blank e-mail", QStringLiteral("   "), QStringLiteral("pass-1234")},
        {"no password", QStringLiteral("ben@example.org"), QString()},
    };
    // The cases share one screen, and type() clears both fields each time, so nothing is carried
    // over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        type("loginEmail", c.email);
        type("loginPassword", c.password);
        click("loginSignIn");
        // Enter in the password field is a second way to submit and has to be held back by the
        // same check as the button.
        QTest::keyClick(find<QLineEdit>("loginPassword"), Qt::Key_Return);
        // No wait is needed: a sign-in that starts puts the controller into loading during the
        // press itself.
        EXPECT_FALSE(controllerState().isLoading());
        EXPECT_EQ(snackBar(), "");
    }
    // The one complete form is the only request the stand-in saw.
    type("loginEmail", QStringLiteral("ben@example.org"));
    type("loginPassword", QStringLiteral("pass-1234"));
    click("loginSignIn");
    waitForSignedInUser(true);
    // Counts the whole test. A request sent by one of the four incomplete forms would make this
    // more than 1.
    EXPECT_EQ(logins().size(), 1u);
}

TEST_F(LoginScreenTest, AChallengeOpensTheSecondFactorScreenWithoutASnackBarAndBackKeepsTheFields) {
    // The phone number is what makes this account ask for a second factor. The other accounts in
    // these tests have none and sign in with the password alone.
    createUser("cid@example.org", "pass-1234", "+33655443322");
    open();
    type("loginEmail", QStringLiteral("cid@example.org"));
    type("loginPassword", QStringLiteral("pass-1234"));
    click("loginSignIn");
    // The screen is recognised by its object name, because the login screen creates it itself and
    // the test holds no pointer to it.
    ASSERT_TRUE(waitUntil([&] { return navigator->top()->objectName() == "mfaVerificationScreen"; }));
    EXPECT_EQ(snackBar(), "");
    const QStringList lines = screenLines();
    // The challenge arrives as an error of the controller, just as a refusal does. The screen has
    // to tell the two apart, and the lines below show that it took the way to the second factor
    // and not the one to the snack bar.
    EXPECT_TRUE(lines.contains("[LOGIN_SCREEN] AsyncError: error=AuthFailure, message=" +
                               localisation.tr("ui.auth_repository.multi_factor_authentication_required")))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("[LOGIN_SCREEN] MFA requis. isRestMfa=true, resolver=null. Navigation vers "
                               "MfaVerificationScreen."));
    EXPECT_TRUE(lines.contains("[LOGIN_SCREEN] Navigation vers MfaVerificationScreen lancé avec succès."));
    EXPECT_FALSE(lines.contains("[LOGIN_SCREEN] Erreur non-MFA. Affichage du SnackBar."));
    // The password alone is not enough: the session stays locked until the second factor has been
    // given.
    EXPECT_FALSE(sessionUnlocked());
    // Opening the second-factor screen sends the code by itself. Back is pressed once a code of
    // six characters has gone out.
    ASSERT_TRUE(waitUntil([&] { return backend.lastSmsCode("+33655443322").size() == 6; }));

    click("mfaVerificationBack");
    // The same object as before and not a new login screen, which is why the typed fields are
    // still there.
    ASSERT_EQ(navigator->top(), screen);
    EXPECT_EQ(find<QLineEdit>("loginEmail")->text(), "cid@example.org");
    EXPECT_EQ(find<QLineEdit>("loginPassword")->text(), "pass-1234");
    // The challenge ended the loading state, so another sign-in can be started from here.
    EXPECT_EQ(buttonText("loginSignIn"), "Se connecter");
}

TEST_F(LoginScreenTest, ARefusalShowsTheBackendsTextExactlyInASnackBar) {
    createUser("dee@example.org", "pass-1234");
    open();
    type("loginEmail", QStringLiteral("dee@example.org"));
    type("loginPassword", QStringLiteral("wrong-one"));
    click("loginSignIn");
    // Waits for any message and compares it afterwards, so a wrong text fails with both texts
    // shown instead of running into the time limit.
    ASSERT_TRUE(waitUntil([&] { return !snackBar().isEmpty(); }));
    EXPECT_EQ(snackBar(), "E-mail ou mot de passe incorrect.");
    EXPECT_EQ(buttonText("loginSignIn"), "Se connecter");
    EXPECT_EQ(navigator->top(), screen);
    const QStringList lines = screenLines();
    EXPECT_TRUE(lines.contains("[LOGIN_SCREEN] authControllerProvider changed: AsyncError<AppUser?>"));
    EXPECT_TRUE(lines.contains(
        "[LOGIN_SCREEN] AsyncError: error=AuthFailure, message=E-mail ou mot de passe incorrect."));
    // The counterpart of the challenge: the same kind of error, but this time the screen takes the
    // way to the snack bar.
    EXPECT_TRUE(lines.contains("[LOGIN_SCREEN] Erreur non-MFA. Affichage du SnackBar."));
    screenshots(QStringLiteral("login_refused"));
}

TEST_F(LoginScreenTest, QuickLoginIsOfferedOnlyWithAVerificationAndAStoredEmail) {
    // Quick login needs either kind of verification, queries that answer, and a stored e-mail.
    // Each refused case takes away one of these and leaves the others: "no verification" still has
    // its stored e-mail, and "verification failing" has everything except an answer.
    const struct {
        const char* name;
        bool biometrics;
        bool deviceSupported;
        bool failQueries;
        bool storedEmail;
        bool offered;
    } cases[] = {
        {"biometrics and a stored e-mail", true, true, false, true, true},
        {"device verification only", false, true, false, true, true},
        {"no stored e-mail", true, true, false, false, false},
        {"no verification", false, false, false, true, false},
        {"verification failing", true, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        verification.biometrics = c.biometrics;
        verification.deviceSupported = c.deviceSupported;
        verification.failQueries = c.failQueries;
        // The storage lives through all the cases, so an e-mail left by an earlier one would make
        // "no stored e-mail" meaningless.
        storage.entries.clear();
        if (c.storedEmail) {
            storage.entries.insert(QStringLiteral("email"), QStringLiteral("eve@example.org"));
        }
        // Opened after the case is arranged, because the screen makes its check on opening.
        open();
        EXPECT_EQ(shown("loginQuickLogin"), c.offered);
        // The separator between the two ways to sign in goes with the button. Alone it would
        // separate nothing.
        EXPECT_EQ(shown("loginOr"), c.offered);
        // The stored e-mail is never put into the field.
        EXPECT_EQ(find<QLineEdit>("loginEmail")->text(), "");
        navigator->pop();
    }
}

TEST_F(LoginScreenTest, WhereThePluginCannotLoadPamQuickLoginIsNotOffered) {
    // The real plugin stands at the host end here instead of the fake, with a library name that
    // cannot be loaded. The client reaches it through the module, so the whole path is covered,
    // and the failed loading has to come out as verification not being available.
    quorvantis::runner::LocalAuthPlugin plugin{
        hub.hostEnd(),
        quorvantis::runner::PamAuthenticator(QStringLiteral("quorvantis"), QStringLiteral("root"),
                                             "libpam-not-installed.so.0")};
    quorvantis::framework::LocalVerificationClient client{module};
    // Replaces the scope from SetUp(), which still pointed to the fake verification.
    useVerification(&client);
    storage.entries.insert(QStringLiteral("email"), QStringLiteral("fay@example.org"));
    open();
    // The two conditions are read apart: the e-mail was found, so the hidden button is due to the
    // verification alone.
    EXPECT_FALSE(screen->biometricAvailable());
    EXPECT_TRUE(screen->hasStoredEmail());
    EXPECT_FALSE(shown("loginQuickLogin"));
    screenshots(QStringLiteral("login"));
}

TEST_F(LoginScreenTest, ASignInChecksQuickLoginAgainAndQuickLoginSignsInWithTheStoredCredentials) {
    createUser("gus@example.org", "pass-1234");
    open();
    // Nothing is stored yet, so the button that appears below can be there only because of the
    // sign-in.
    EXPECT_FALSE(shown("loginQuickLogin"));
    type("loginEmail", QStringLiteral("gus@example.org"));
    type("loginPassword", QStringLiteral("pass-1234"));
    click("loginSignIn");
    // The screen is not reopened. The sign-in stores the e-mail, and the controller's new data
    // makes the screen repeat its check, which now finds it.
    ASSERT_TRUE(waitUntil([&] { return shown("loginQuickLogin"); }));
    screenshots(QStringLiteral("login_quick_login"));

    click("loginQuickLogin");
    // While it runs, neither button starts anything.
    EXPECT_FALSE(find<QAbstractButton>("loginQuickLogin")->isEnabled());
    EXPECT_FALSE(find<QAbstractButton>("loginSignIn")->isEnabled());
    waitForSignedInUser(true);
    // A user is already signed in from the first time, so it is the controller's return from
    // loading that marks the end of the quick login.
    waitUntilSettled();
    // One typed sign-in and one quick login. The quick one goes through the same request, with the
    // stored e-mail and password in place of the fields.
    EXPECT_EQ(logins().size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(logins().back().body)["email"], "gus@example.org");
    // A single prompt for two sign-ins: the typed one asks for no verification.
    EXPECT_EQ(verification.prompts.size(), 1u);

    // A refused verification is the controller's error, shown as a snack bar.
    verification.answer = false;
    click("loginQuickLogin");
    ASSERT_TRUE(waitUntil([&] { return !snackBar().isEmpty(); }));
    EXPECT_EQ(snackBar(), localisation.tr("ui.auth_controller.biometric_authentication_failed"));
    // Still 2: the verification comes before the request, so a refusal keeps the stored
    // credentials from being sent.
    EXPECT_EQ(logins().size(), 2u);
}

TEST_F(LoginScreenTest, TheLinksOpenTheirPagesAboveTheScreen) {
    open();
    EXPECT_EQ(textOf("loginVersion"), "v1.0.0 (334)");

    click("loginSignUp");
    EXPECT_EQ(navigator->top()->objectName(), "signUpScreen");
    // Returns to the login screen, so the next link is pressed from there and its page lies
    // directly above.
    navigator->pop();

    click("loginPublicVerifier");
    ASSERT_EQ(navigator->top()->objectName(), "placeholderScreen");
    EXPECT_EQ(textOf("placeholderTitle"), localisation.tr("ui.desktop_sidebar.verifier_blockchain"));
    click("placeholderBack");
    // The page was pushed above the login screen and did not replace it, so back leads to the same
    // object.
    EXPECT_EQ(navigator->top(), screen);
}

// Arabic and Urdu read right to left with the eye at the field's start; the other scripts' languages
// read left to right. Each is saved for looking at its letters.
TEST_F(LoginScreenTest, EachLanguageReadsItsWayWithTheEyeAtTheFieldsEnd) {
    const struct {
        const char* language;
        Qt::LayoutDirection direction;
    } cases[] = {{"ar", Qt::RightToLeft},
                 {"ur", Qt::RightToLeft},
                 {"zh", Qt::LeftToRight},
                 {"hi", Qt::LeftToRight},
                 {"bn", Qt::LeftToRight}};
    // With a stored e-mail quick login is offered in each language, so the saved pictures include
    // that button and its text.
    storage.entries.insert(QStringLiteral("email"), QStringLiteral("hana@example.org"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Each case has a settings file of its own, so the language chosen in one is not found by
        // the next.
        QTemporaryDir settings;
        quorvantis::framework::Localisation chosen{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                   settings.filePath(QStringLiteral("language.json"))};
        chosen.initialise();
        chosen.setLanguage(QString::fromLatin1(c.language));
        ASSERT_EQ(chosen.layoutDirection(), c.direction);
        auto overrides = this->overrides();
        overrides.push_back(quorvantis::shell::secureStorageProvider.overrideWithValue(&storage));
        overrides.push_back(quorvantis::framework::localisationProvider.overrideWithValue(&chosen));
        // The localisation is one of the scope's values, so each language needs a new scope, built
        // before the screen that reads its texts from it.
        scope = std::make_unique<quorvantis::framework::state::ProviderContainer>(overrides);
        // Set on the navigator because a widget passes its layout direction on to its children,
        // and so to the screen opened next.
        navigator->setLayoutDirection(c.direction);
        open();
        EXPECT_EQ(textOf("loginTitle"), chosen.tr("auth.login.title"));
        EXPECT_EQ(buttonText("loginSignIn"), chosen.tr("auth.login.button_sign_in"));
        ASSERT_TRUE(shown("loginQuickLogin"));
        const auto* password = find<QLineEdit>("loginPassword");
        // Decided by the half of the field in which the eye's centre lies. In a field 400 wide, a
        // centre at 384 is on the right and one at 16 is on the left.
        const bool eyeOnTheLeft =
            find("loginPasswordReveal")->geometry().center().x() < password->width() / 2;
        // One comparison for both directions: the eye must be on the left when the language reads
        // right to left, and must not be there otherwise.
        EXPECT_EQ(eyeOnTheLeft, c.direction == Qt::RightToLeft);
        screenshots(QStringLiteral("login_%1").arg(QString::fromLatin1(c.language)));
        // Gone before its scope and its localisation go.
        navigator->pop();
        // Deletions that were put off wait for the event loop, but the localisation ends with this
        // turn of the loop. They are carried out here, so that no screen is left holding a
        // reference to it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The part before the plus becomes the version and the part after it goes in brackets: "2.10.1+7"
// gives "v2.10.1 (7)". Both parts are required.
TEST(LoginScreenVersion, TheLabelIsTheVersionAndTheBuildNumber) {
    const struct {
        QString version;
        // No label means that the version has to be refused.
        std::optional<QString> label;
    } cases[] = {
        {QStringLiteral("1.0.0+334"), QStringLiteral("v1.0.0 (334)")},
        {QStringLiteral("2.10.1+7"), QStringLiteral("v2.10.1 (7)")},
        {QStringLiteral("1.0.0"), std::nullopt},
        {QStringLiteral("1.0.0+"), std::nullopt},
        {QStringLiteral("+334"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        if (c.label) {
            EXPECT_EQ(LoginScreen::versionLabelOf(c.version), *c.label);
        } else {
            // An incomplete version throws instead of giving half a label such as "v1.0.0 ()". The
            // empty string and a text without a plus are refused in the same way.
            EXPECT_THROW(LoginScreen::versionLabelOf(c.version), quorvantis::framework::AppException);
        }
    }
}

} // namespace QV_UNIT_ID
} // namespace
