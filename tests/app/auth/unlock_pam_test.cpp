// The unlock screen and quick login over the real local-auth plugin and PAM, under pam_wrapper with
// pam_matrix: the session's password through the plugin's prompt, a cancel that leaves the screen with its
// button, the account's password where PAM cannot verify the user, and quick login after a verification.
#include "auth_screen_fixture.h"
#include "biometric_unlock_screen.h"
#include "dialog_driver.h"
#include "local_auth_prompt_driver.h"
#include "login_screen.h"
#include "pam_local_verification.h"
#include "shell/diagnostics/diagnostic_logger.h"

#include <QPainter>

using quorvantis::auth::BiometricUnlockScreen;
using quorvantis::runner::LocalAuthPrompt;
using quorvantis::testing::PamMatrix;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The é makes this a multi-byte string, so each use goes through QString::fromUtf8. Read as
// Latin-1, the two bytes of é would become two characters and the typed password would no longer
// match.
constexpr char kSessionPassword[] = "session de zoé";

// Each test starts with one account signed in and with a container whose local verification goes
// through PAM. The tests then open a screen, answer whatever window it brings up, and wait for the
// resulting state.
class UnlockPamTest : public quorvantis::testing::AuthScreenFixture {
protected:
    // Stays null when SetUp skips the test, which is how TearDown knows that the base fixture was
    // never set up.
    std::unique_ptr<quorvantis::testing::PamLocalVerification> pam;

    // The skip comes before the base SetUp, so without pam_wrapper no container or backend is
    // prepared. After that the order is fixed: PAM verification, overrides, container, account,
    // sign-in, each step using the one before.
    void SetUp() override {
        if (!PamMatrix::active()) {
            GTEST_SKIP() << "needs pam_wrapper: scripts/test gives it to the tests labelled pam";
        }
        AuthScreenFixture::SetUp();
        // This needs the hub and module of the base fixture, so it can't move above
        // AuthScreenFixture::SetUp().
        pam = std::make_unique<quorvantis::testing::PamLocalVerification>(
            hub.hostEnd(), module, QString::fromUtf8(kSessionPassword));
        // The this-> is required: the new variable has the same name as the method and already
        // hides it in its own initialiser.
        auto overrides = this->overrides();
        overrides.push_back(quorvantis::auth::localVerificationProvider.overrideWithValue(pam->client()));
        // The container is replaced before the sign-in, so the session belongs to the same
        // container that the screens receive.
        scope = std::make_unique<quorvantis::framework::state::ProviderContainer>(overrides);
        createUser("zoe@example.org", "pass-1234");
        runTask(controller().signInWithEmail(QStringLiteral("zoe@example.org"), QStringLiteral("pass-1234")));
        waitForSignedInUser(true);
    }
    // GoogleTest calls TearDown after a skipped SetUp as well. Without the check, the base would
    // tear down what it never built.
    void TearDown() override {
        if (pam) {
            AuthScreenFixture::TearDown();
        }
    }

    // The flag is cleared before the screen exists, so a later wait for sessionUnlocked() can't be
    // met by a value left over from the sign-in in SetUp.
    void lockAndOpen() {
        scope->notifier(quorvantis::auth::sessionUnlockedProvider).setState(false);
        push(new BiometricUnlockScreen(*scope));
    }
    // Gives null when no prompt shows up within the time. The tests use that for absence too: 500
    // allows a late prompt to appear, 0 asks about this moment only.
    static LocalAuthPrompt* waitingPrompt(int timeoutMs = 15000) {
        return quorvantis::testing::waitingLocalAuthPrompt(timeoutMs);
    }
    static void answer(LocalAuthPrompt* prompt, const QString& password) {
        quorvantis::testing::answerLocalAuthPrompt(prompt, password);
    }
    // The window with the prompt over it, at both sizes.
    void promptShots(LocalAuthPrompt* prompt, const QString& name) {
        // Unset and empty count alike: no pictures are taken and the window keeps its size.
        const QString folder = qEnvironmentVariable("QV_SCREENSHOT_DIR");
        if (folder.isEmpty()) {
            return;
        }
        for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
            navigator->resize(size);
            QApplication::processEvents();
            QApplication::processEvents();
            QPixmap shot = navigator->grab();
            // The prompt is a window of its own and is missing from the navigator's grab, so the
            // picture is put together by hand: a translucent black veil over the screen, then the
            // prompt on top.
            QPainter painter(&shot);
            painter.fillRect(shot.rect(), QColor(0, 0, 0, 90));
            const QPixmap dialog = prompt->grab();
            // Centres the prompt: one 400 wide on a shot 1280 wide starts at (1280 - 400) / 2 =
            // 440.
            painter.drawPixmap((shot.width() - dialog.width()) / 2, (shot.height() - dialog.height()) / 2,
                               dialog);
            painter.end();
            QDir().mkpath(folder);
            // For example unlock_prompt_first_try_1280x720.png, so the two sizes don't overwrite
            // each other.
            shot.save(QDir(folder).filePath(
                QStringLiteral("%1_%2x%3.png").arg(name).arg(size.width()).arg(size.height())));
        }
    }
    // Counts attempts by their line in the pending log, not windows shown: a wrong password
    // followed by a second prompt is still one attempt. The match depends on the exact log text,
    // and lines still pending from elsewhere would be counted too.
    int prompts() const {
        const auto lines = quorvantis::shell::DiagnosticLogger::shared().pendingLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const QString& line) {
            return line.contains(QStringLiteral("[BIOMETRIC_UNLOCK] Tentative d'authentification"));
        }));
    }
};

TEST_F(UnlockPamTest, ThePromptOpensOnceAfterTheFirstFrameAndTheSessionPasswordUnlocks) {
    lockAndOpen();
    LocalAuthPrompt* prompt = waitingPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(textOf("biometricUnlockText"),
              localisation.tr("ui.biometric_unlock_screen.saisissez_le_mot_de_passe_de_session"));
    EXPECT_EQ(prompt->findChild<QLabel*>("localAuthPromptReason")->text(),
              localisation.tr("ui.local_auth_repository.veuillez_vous_authentifier_pour_acceder"));
    EXPECT_EQ(prompt->findChild<QLabel*>("localAuthPromptUser")->text(), PamMatrix::sessionUser());
    EXPECT_EQ(prompt->findChild<QPushButton*>("localAuthPromptUnlock")->text(),
              localisation.tr("ui.local_auth_prompt.deverrouiller"));
    EXPECT_FALSE(prompt->findChild<QLabel*>("localAuthPromptFailure")->isVisible());
    promptShots(prompt, QStringLiteral("unlock_prompt_first_try"));

    // A wrong password must bring a prompt again within the same attempt. The pointer is fetched
    // anew, as the earlier window need not be the one now waiting.
    answer(prompt, QStringLiteral("faux"));
    prompt = waitingPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->findChild<QLabel*>("localAuthPromptFailure")->isVisible());
    EXPECT_EQ(prompt->findChild<QLabel*>("localAuthPromptFailure")->text(),
              localisation.tr("ui.local_auth_prompt.mot_de_passe_incorrect_reessayez"));
    promptShots(prompt, QStringLiteral("unlock_prompt_after_failure"));
    answer(prompt, QString::fromUtf8(kSessionPassword));
    ASSERT_TRUE(waitUntil([&] { return sessionUnlocked(); }, 15000));
    // Two passwords were given, yet the screen itself asked for verification just once.
    EXPECT_EQ(prompts(), 1);
}

TEST_F(UnlockPamTest, ACancelLeavesTheScreenWithItsButtonAndUnlockAsksAgain) {
    lockAndOpen();
    LocalAuthPrompt* prompt = waitingPrompt();
    ASSERT_NE(prompt, nullptr);
    prompt->findChild<QPushButton*>("localAuthPromptCancel")->click();
    ASSERT_TRUE(waitUntil([&] { return shown("biometricUnlockButton"); }));
    EXPECT_EQ(textOf("biometricUnlockMessage"),
              localisation.tr("ui.biometric_unlock_screen.verification_non_aboutie"));
    EXPECT_TRUE(shown("biometricUnlockAccountPassword"));
    // No prompt of its own accord: one attempt per screen, the next one from the button.
    EXPECT_EQ(waitingPrompt(500), nullptr);
    EXPECT_EQ(prompts(), 1);
    screenshots(QStringLiteral("biometric_unlock_after_cancel"));

    // The button starts a second attempt, and this one is answered with the right password.
    click("biometricUnlockButton");
    answer(waitingPrompt(), QString::fromUtf8(kSessionPassword));
    ASSERT_TRUE(waitUntil([&] { return sessionUnlocked(); }, 15000));
}

TEST_F(UnlockPamTest, WherePamCannotVerifyTheUserTheAccountPasswordUnlocks) {
    // PAM must forget the user before the screen opens, because the screen's first attempt starts
    // without a click.
    pam->matrix().forgetUsers();
    lockAndOpen();
    QDialog* dialog = quorvantis::testing::shownDialog(*navigator, "accountPasswordDialog");
    ASSERT_NE(dialog, nullptr);
    // No waiting is needed: the account dialog is already up, so the choice between the two ways
    // has been made.
    EXPECT_EQ(waitingPrompt(0), nullptr);
    EXPECT_EQ(textOf("biometricUnlockText"),
              localisation.tr("ui.biometric_unlock_screen.saisissez_le_mot_de_passe_du_compte"));
    dialog->findChild<QLineEdit*>("accountPasswordDialogField")->setText(QStringLiteral("pass-1234"));
    quorvantis::testing::pressDialogButton(dialog, "Accept");
    ASSERT_TRUE(waitUntil([&] { return sessionUnlocked(); }, 15000));
}

TEST_F(UnlockPamTest, WherePamCannotVerifyTheUserEachFailureOfTheAccountPasswordIsSaid) {
    pam->matrix().forgetUsers();
    lockAndOpen();
    // The rows share one screen and run in order. The stopped server has to come last, since it
    // isn't started again and a later row would find no backend.
    const struct {
        const char* name;
        const char* password;
        const char* button;
        bool standInStopped;
        const char* saying;
    } cases[] = {
        {"cancelled", "", "Cancel", false, "ui.biometric_unlock_screen.verification_annulee"},
        {"wrong password", "faux", "Accept", false,
         "ui.biometric_unlock_screen.mot_de_passe_du_compte_incorrect"},
        {"stand-in stopped", "pass-1234", "Accept", true, "ui.biometric_unlock_screen.serveur_injoignable"},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.standInStopped) {
            backend.server->stop();
        }
        // The first frame's attempt asks at once; every later one comes from the button.
        if (!std::exchange(first, false)) {
            // std::exchange returns the old value: true in the first round, so no click, and false
            // from then on, so each later round clicks.
            click("biometricUnlockButton");
        }
        QDialog* dialog = quorvantis::testing::shownDialog(*navigator, "accountPasswordDialog");
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("accountPasswordDialogField")->setText(QString::fromLatin1(c.password));
        quorvantis::testing::pressDialogButton(dialog, c.button);
        ASSERT_TRUE(waitUntil(
            [&] { return shown("biometricUnlockButton") && shown("biometricUnlockMessage"); }, 15000));
        EXPECT_EQ(textOf("biometricUnlockMessage"), localisation.tr(c.saying));
        EXPECT_FALSE(sessionUnlocked());
        EXPECT_EQ(waitingPrompt(0), nullptr);
        screenshots(QStringLiteral("biometric_unlock_fallback_") +
                    QString::fromLatin1(c.name).replace(' ', '_'));
    }
}

// Relies on the sign-in in SetUp, made in this same container, for the credentials that quick
// login uses.
TEST_F(UnlockPamTest, QuickLoginVerifiesTheSessionUserThenSignsInWithTheStoredCredentials) {
    auto* login = push(new quorvantis::auth::LoginScreen(*scope));
    ASSERT_TRUE(waitUntil([&] { return login->biometricAvailable() && shown("loginQuickLogin"); }, 15000));
    const auto logins = [&] {
        return backend.server->requests().to("/auth/login").size();
    };
    // Earlier logins are in the server's record too, so the test compares with a count taken just
    // before the click.
    const std::size_t before = logins();
    click("loginQuickLogin");
    answer(waitingPrompt(), QString::fromUtf8(kSessionPassword));
    // The equality asks for exactly one new login request, and the controller must hold a value,
    // so a request that was merely sent is not enough.
    ASSERT_TRUE(waitUntil([&] { return logins() == before + 1 && controllerState().hasValue(); }, 15000));
    waitForSignedInUser(true);
}

} // namespace QV_UNIT_ID
} // namespace
