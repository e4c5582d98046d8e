// The unlock screen: its one automatic attempt, what each answer of the local verification leads to, the
// sign-out that always works, and the account's password where the machine cannot verify its user or its
// verification did not pass. With the real plugin over PAM: unlock_pam_test.
#include "auth_screen_fixture.h"
#include "biometric_unlock_screen.h"
#include "dialog_driver.h"
#include "shell/diagnostics/diagnostic_logger.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QTemporaryDir>
#include <stdexcept>

using quorvantis::auth::BiometricUnlockScreen;
using quorvantis::shell::DiagnosticLogger;
using quorvantis::testing::waitUntil;

using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

// A verification whose prompt stays open until the test answers it.
class HeldVerification : public quorvantis::testing::FakeLocalVerification {
public:
    // Counts the prompt before it suspends, so a test can see that the prompt is open while the
    // answer is still outstanding.
    QCoro::Task<bool> authenticate(QString, quorvantis::framework::LocalVerificationOptions) override {
        ++prompts;
        co_return co_await pending.future();
    }
    // A single promise, so one object serves one answer: start it, add the result, then finish it.
    QPromise<bool> pending;
    // Hides the list of the same name in the base class; here a plain count is enough.
    int prompts = 0;
};

class BiometricUnlockScreenTest : public quorvantis::testing::AuthScreenFixture {
protected:
    // Set by open() and handed to the navigator, so it must not be used after the navigator has
    // popped it.
    BiometricUnlockScreen* screen = nullptr;
    // Where the current screen's lines begin in the shared logger, which also holds lines from
    // earlier screens.
    std::size_t logStart = 0;

    void SetUp() override {
        AuthScreenFixture::SetUp();
        createUser("zoe@example.org", "pass-1234");
        runTask(controller().signInWithEmail(QStringLiteral("zoe@example.org"), QStringLiteral("pass-1234")));
        waitForSignedInUser(true);
        // The session is locked, as after a pause in the background.
        scope->notifier(quorvantis::auth::sessionUnlockedProvider).setState(false);
    }
    // Replaces the scope with one that uses the given facility and, if given, other texts. The new
    // entries follow those that overrides() already lists for the same providers, and the tests
    // rely on the later entry being used. The caller keeps ownership of both objects.
    void useVerification(quorvantis::framework::LocalVerification* facility,
                         const quorvantis::framework::Localisation* texts = nullptr) {
        auto overrides = this->overrides();
        overrides.push_back(quorvantis::auth::localVerificationProvider.overrideWithValue(facility));
        if (texts != nullptr) {
            overrides.push_back(quorvantis::framework::localisationProvider.overrideWithValue(texts));
        }
        // The sign-in itself lives in auth, which both scopes share, so nobody signs in again; the
        // new scope just has to catch up with the user. A screen built on the old scope must be
        // popped first, as it was given a reference to it.
        scope = std::make_unique<quorvantis::framework::state::ProviderContainer>(overrides);
        waitForSignedInUser(true);
    }
    void open() {
        // Taken before the screen is built, so the line about its initialisation is counted.
        logStart = DiagnosticLogger::shared().pendingLines().size();
        screen = push(new BiometricUnlockScreen(*scope));
    }
    QStringList unlockLines() const {
        QStringList lines;
        const auto all = DiagnosticLogger::shared().pendingLines();
        for (std::size_t i = logStart; i < all.size(); ++i) {
            const qsizetype at = all[i].indexOf(QStringLiteral("[BIOMETRIC_UNLOCK]"));
            if (at >= 0) {
                // Drops what precedes the tag and what follows the first line break: "x
                // [BIOMETRIC_UNLOCK] A\nB" becomes "[BIOMETRIC_UNLOCK] A". A trace therefore never
                // shows up here.
                lines << all[i].mid(at).section(QLatin1Char('\n'), 0, 0);
            }
        }
        return lines;
    }
    // The sign that an attempt has ended without unlocking: the button is visible and the progress
    // indicator is not.
    bool buttonBack() { return shown("biometricUnlockButton") && !shown("biometricUnlockProgress"); }
};

TEST_F(BiometricUnlockScreenTest, OneAttemptAfterTheFirstFrameAndWhatEachAnswerLeadsTo) {
    // In the failing case the answer is still true, so the refusal can only come from the failure.
    const struct {
        const char* name;
        bool answer;
        bool facilityFails;
        bool unlocked;
        QString outcome;
    } cases[] = {
        {"passed", true, false, true,
         "[BIOMETRIC_UNLOCK] Authentification réussie. Déverrouillage de l'application."},
        {"refused", false, false, false, "[BIOMETRIC_UNLOCK] Authentification échouée ou annulée."},
        // The repository turns a failing facility into a refusal.
        {"facility failing", true, true, false, "[BIOMETRIC_UNLOCK] Authentification échouée ou annulée."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The passing case leaves the session unlocked, so each round locks it again.
        scope->notifier(quorvantis::auth::sessionUnlockedProvider).setState(false);
        verification.answer = c.answer;
        verification.failPrompt = c.facilityFails;
        // Emptied so that the count below covers this screen's attempt alone.
        verification.prompts.clear();
        open();
        // Nothing is pressed: the three lines, namely initialised, attempt and outcome, come from
        // the screen's own first attempt.
        ASSERT_TRUE(waitUntil([&] { return unlockLines().size() == 3; }))
            << unlockLines().join('|').toStdString();
        EXPECT_EQ(
            unlockLines(),
            (QStringList{"[BIOMETRIC_UNLOCK] Ecran de verrouillage biométrique initialisé.",
                         "[BIOMETRIC_UNLOCK] Tentative d'authentification biométrique locale.", c.outcome}));
        EXPECT_EQ(sessionUnlocked(), c.unlocked);
        EXPECT_EQ(verification.prompts.size(), 1u);
        // Refused: the button is back and nothing is said; passed: the indicator stays until replaced.
        EXPECT_EQ(buttonBack(), !c.unlocked);
        EXPECT_EQ(screen->authenticating(), c.unlocked);
        // Removes this round's screen, so the next one opens above the root page again.
        navigator->pop();
    }
}

TEST_F(BiometricUnlockScreenTest, AnAttemptThatThrowsIsLoggedWithItsTraceAndTheButtonComesBack) {
    auto overrides = this->overrides();
    // The provider itself throws when read, so the error reaches the screen without passing
    // through the repository, which would have turned it into a refusal.
    overrides.push_back(quorvantis::auth::localAuthRepositoryProvider.overrideWith(
        [](quorvantis::framework::state::Ref&) -> std::shared_ptr<quorvantis::auth::LocalAuthRepository> {
            throw std::runtime_error("verification service gone");
        }));
    scope = std::make_unique<quorvantis::framework::state::ProviderContainer>(overrides);
    waitForSignedInUser(true);
    open();
    ASSERT_TRUE(waitUntil([&] { return buttonBack() && unlockLines().size() == 3; }));
    EXPECT_EQ(unlockLines().last(),
              "[BIOMETRIC_UNLOCK] Exception lors du déverrouillage: verification service gone");
    const auto all = DiagnosticLogger::shared().pendingLines();
    // The line break after the message shows that the entry goes on with more text. unlockLines()
    // cuts that off, so the whole entry is taken from the logger.
    EXPECT_TRUE(all.back().contains(QStringLiteral("verification service gone\n")))
        << all.back().toStdString();
    EXPECT_FALSE(sessionUnlocked());
}

TEST_F(BiometricUnlockScreenTest, SigningOutDuringAnAttemptStillSignsOutAndAPressStartsNoSecondOne) {
    HeldVerification held;
    useVerification(&held);
    open();
    // From here the prompt is open and stays so until the promise is finished below.
    ASSERT_TRUE(waitUntil([&] { return held.prompts == 1; }));
    EXPECT_TRUE(screen->authenticating());
    EXPECT_FALSE(shown("biometricUnlockButton"));
    // Calls the attempt directly, since the button is hidden. It has to return at once: a second
    // attempt would wait on the held answer, and the count would rise to 2.
    runTask(screen->unlockWithBiometrics());
    EXPECT_EQ(held.prompts, 1);

    // click() requires a visible and enabled button, so this also checks that signing out is
    // possible during an attempt.
    click("biometricUnlockSignOut");
    waitForSignedInUser(false);
    ASSERT_TRUE(waitUntil([&] { return controllerState().hasValue(); }));
    EXPECT_TRUE(unlockLines().contains("[BIOMETRIC_UNLOCK] Clic sur déconnexion. Réinitialisation."));
    // The e-mail stored for local sign-in must be gone after the sign-out.
    EXPECT_FALSE(runTask(scope->read(quorvantis::auth::localAuthRepositoryProvider)
                             ->readStoredCredential(QStringLiteral("email"))));
    // The answer arrives after the sign-out. The suspended attempt then resumes, gives the button
    // back and must leave the session locked.
    held.pending.start();
    held.pending.addResult(false);
    held.pending.finish();
    ASSERT_TRUE(waitUntil([&] { return buttonBack(); }));
    EXPECT_FALSE(sessionUnlocked());
}

TEST_F(BiometricUnlockScreenTest, WhereTheMachineCannotVerifyItsUserTheAccountPasswordUnlocks) {
    // With neither biometrics nor device support, the screen goes straight to the account's
    // password, and the fake must record no prompt.
    verification.biometrics = false;
    verification.deviceSupported = false;
    // Answers the open dialog after checking that it names the account. A failed ASSERT leaves
    // just this lambda, so the callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as
    // well.
    const auto answer = [&](const char* password, const char* button) {
        QDialog* dialog = quorvantis::testing::shownDialog(*navigator, "accountPasswordDialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLabel*>("accountPasswordDialogText")->text(),
                  localisation.tr("ui.vault_password_dialog.saisissez_le_mot_de_passe",
                                  {{QStringLiteral("email"), QStringLiteral("zoe@example.org")}}));
        dialog->findChild<QLineEdit*>("accountPasswordDialogField")->setText(QString::fromLatin1(password));
        quorvantis::testing::pressDialogButton(dialog, button);
    };
    // Waits for the end of the attempt, then checks that the message gives the expected reason and
    // that the session is still locked.
    const auto saysWhy = [&](const char* key) {
        EXPECT_TRUE(waitUntil([&] { return buttonBack() && shown("biometricUnlockMessage"); }));
        EXPECT_EQ(textOf("biometricUnlockMessage"), localisation.tr(key));
        EXPECT_FALSE(sessionUnlocked());
    };
    // The first frame's attempt asks for the account's password at once.
    open();
    // Cancelling must have its own message, different from the one for a wrong password.
    ASSERT_NO_FATAL_FAILURE(answer("", "Cancel"));
    saysWhy("ui.biometric_unlock_screen.verification_annulee");
    EXPECT_EQ(textOf("biometricUnlockText"),
              localisation.tr("ui.biometric_unlock_screen.saisissez_le_mot_de_passe_du_compte"));
    // The main button asks for it already: no second way to the same dialog.
    EXPECT_FALSE(shown("biometricUnlockAccountPassword"));
    EXPECT_TRUE(verification.prompts.empty());
    screenshots(QStringLiteral("biometric_unlock_account_password"));

    // After each failed attempt the main button opens the dialog again, so the user can retry on
    // the same screen.
    click("biometricUnlockButton");
    ASSERT_NO_FATAL_FAILURE(answer("faux", "Accept"));
    saysWhy("ui.biometric_unlock_screen.mot_de_passe_du_compte_incorrect");

    click("biometricUnlockButton");
    ASSERT_NO_FATAL_FAILURE(answer("pass-1234", "Accept"));
    ASSERT_TRUE(waitUntil([&] { return sessionUnlocked(); }, 15000));
    EXPECT_EQ(unlockLines().last(),
              "[BIOMETRIC_UNLOCK] Authentification réussie. Déverrouillage de l'application.");

    // The same in Arabic, right to left.
    QTemporaryDir settings;
    // Given its own settings file in a temporary directory, separate from the fixture's
    // localisation.
    quorvantis::framework::Localisation arabic{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                               settings.filePath(QStringLiteral("language.json"))};
    arabic.initialise();
    arabic.setLanguage(QStringLiteral("ar"));
    // The screen goes before useVerification() replaces the scope it refers to.
    navigator->pop();
    scope->notifier(quorvantis::auth::sessionUnlockedProvider).setState(false);
    useVerification(&verification, &arabic);
    // Set on the navigator before the screen is pushed, so the screen and its dialog open in the
    // new direction.
    navigator->setLayoutDirection(arabic.layoutDirection());
    open();
    QDialog* dialog = quorvantis::testing::shownDialog(*navigator, "accountPasswordDialog");
    ASSERT_NE(dialog, nullptr);
    quorvantis::testing::pressDialogButton(dialog, "Cancel");
    ASSERT_TRUE(waitUntil([&] { return buttonBack(); }));
    EXPECT_EQ(textOf("biometricUnlockTitle"),
              arabic.tr("ui.biometric_unlock_screen.application_verrouillee"));
    screenshots(QStringLiteral("biometric_unlock_account_password_ar"));

    // The stand-in gone, the right password cannot be checked, and the screen says so.
    navigator->pop();
    // Returns to the fixture's texts, which also drops the scope that points to arabic before that
    // local object is destroyed.
    useVerification(&verification);
    navigator->setLayoutDirection(Qt::LeftToRight);
    // Stopped after the new scope has its user, so what fails is the password check. The password
    // is the right one, so the message must blame the server and not the password.
    backend.server->stop();
    open();
    ASSERT_NO_FATAL_FAILURE(answer("pass-1234", "Accept"));
    saysWhy("ui.biometric_unlock_screen.serveur_injoignable");
}

TEST_F(BiometricUnlockScreenTest, AfterALocalVerificationThatDidNotPassTheAccountPasswordIsOffered) {
    // The machine can verify its user here, but the answer is no. Unlike on a machine without
    // verification, the account's password gets a button of its own beside the main one.
    verification.answer = false;
    open();
    ASSERT_TRUE(waitUntil([&] { return buttonBack() && shown("biometricUnlockAccountPassword"); }));
    EXPECT_EQ(textOf("biometricUnlockMessage"),
              localisation.tr("ui.biometric_unlock_screen.verification_non_aboutie"));
    // The main text still speaks of the session's password, because the main button still leads to
    // the local verification.
    EXPECT_EQ(textOf("biometricUnlockText"),
              localisation.tr("ui.biometric_unlock_screen.saisissez_le_mot_de_passe_de_session"));
    click("biometricUnlockAccountPassword");
    QDialog* dialog = quorvantis::testing::shownDialog(*navigator, "accountPasswordDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("accountPasswordDialogText")->text(),
              localisation.tr("ui.vault_password_dialog.saisissez_le_mot_de_passe_du_compte",
                              {{QStringLiteral("email"), QStringLiteral("zoe@example.org")}}));
    dialog->findChild<QLineEdit*>("accountPasswordDialogField")->setText(QStringLiteral("pass-1234"));
    quorvantis::testing::pressDialogButton(dialog, "Accept");
    ASSERT_TRUE(waitUntil([&] { return sessionUnlocked(); }, 15000));
    // Still the one prompt from the automatic attempt: unlocking with the account's password asks
    // for no further local verification.
    EXPECT_EQ(verification.prompts.size(), 1u);
}

} // namespace QV_UNIT_ID
} // namespace
