// The background lock as the module wires it, over the real local-auth plugin and PAM under pam_wrapper
// with pam_matrix: after two seconds or more with the window hidden the unlock screen covers every route
// and the plugin's prompt, centred over the window, asks for the session's password; the right one gives
// back the pages and the dialog opened before the lock. A prompt that ends without passing leaves the
// cover with its button, and only the button asks again.
#include "local_auth_prompt_driver.h"
#include "pam_local_verification.h"
#include "screenshot.h"
#include "session_cover_fixture.h"
#include "shell/diagnostics/diagnostic_logger.h"

#include <QLabel>
#include <chrono>

using namespace std::chrono_literals;
using namespace quorvantis;
using quorvantis::runner::LocalAuthPrompt;
using quorvantis::testing::PamMatrix;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

constexpr char kSessionPassword[] = "session du verrou";

class SessionCoverPamTest : public quorvantis::testing::SessionCoverFixture {
protected:
    std::unique_ptr<quorvantis::testing::PamLocalVerification> pam;
    int attemptsBefore = 0;

    void SetUp() override {
        if (!PamMatrix::active()) {
            GTEST_SKIP() << "needs pam_wrapper: scripts/test gives it to the tests labelled pam";
        }
        pam = std::make_unique<quorvantis::testing::PamLocalVerification>(
            hub.hostEnd(), module, QString::fromUtf8(kSessionPassword));
        localVerification = pam->client();
        SessionCoverFixture::SetUp();
        attemptsBefore = attemptsLogged();
    }
    void TearDown() override {
        if (pam) {
            SessionCoverFixture::TearDown();
        }
    }

    // The window hidden for length, then shown again, as a person leaving and coming back.
    void hideFor(std::chrono::milliseconds length) {
        root->hide();
        lifecycle.moveTo(State::paused);
        now += length;
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        lifecycle.moveTo(State::resumed);
        ASSERT_TRUE(waitUntil([&] { return coveredBy("biometricUnlockScreen"); }));
    }
    // The prompt waiting for a password, centred over the window.
    LocalAuthPrompt* centredPrompt() {
        LocalAuthPrompt* prompt = quorvantis::testing::waitingLocalAuthPrompt();
        if (prompt != nullptr) {
            const QPoint offset = prompt->frameGeometry().center() - root->frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        }
        return prompt;
    }
    // Everything the lock covered is there again, as it was.
    void expectUncovered() {
        EXPECT_TRUE(scope().read(auth::sessionUnlockedProvider));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(field->text(), "brouillon");
        EXPECT_EQ(routeNames(), (std::vector<QString>{"/destination", "/form"}));
    }
    // The unlock screen's attempts since the test began.
    int attempts() const { return attemptsLogged() - attemptsBefore; }
    static int attemptsLogged() {
        const auto lines = shell::DiagnosticLogger::shared().pendingLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const QString& line) {
            return line.contains(QStringLiteral("[BIOMETRIC_UNLOCK] Tentative d'authentification"));
        }));
    }
    QWidget* coverChild(const char* name) const {
        return cover() != nullptr ? cover()->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
    }
    bool coverShows(const char* name) const {
        const QWidget* widget = coverChild(name);
        return widget != nullptr && widget->isVisible();
    }
};

TEST_F(SessionCoverPamTest, AfterTheWindowWasHiddenTheSessionPasswordGivesBackWhatWasOpen) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(openDestinationFormAndDialog());
    // Each return asks again: two seconds at the wide size, three at the narrow one.
    const struct {
        QSize size;
        std::chrono::milliseconds hidden;
    } returns[] = {{{1280, 720}, 2s}, {{600, 900}, 3s}};
    int round = 0;
    for (const auto& r : returns) {
        SCOPED_TRACE(r.size.width());
        root->resize(r.size);
        ASSERT_NO_FATAL_FAILURE(hideFor(r.hidden));
        EXPECT_FALSE(scope().read(auth::sessionUnlockedProvider));
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(dialog->isVisible());
        LocalAuthPrompt* prompt = centredPrompt();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->findChild<QLabel*>("localAuthPromptUser")->text(), PamMatrix::sessionUser());
        quorvantis::testing::saveScreenArea(
            *root, QStringLiteral("session_cover_prompt_%1x%2").arg(r.size.width()).arg(r.size.height()));
        quorvantis::testing::answerLocalAuthPrompt(prompt, QString::fromUtf8(kSessionPassword));
        ASSERT_TRUE(waitUntil([&] { return cover() == nullptr; }, 15000));
        expectUncovered();
        EXPECT_EQ(attempts(), ++round) << "one prompt per return";
    }
}

TEST_F(SessionCoverPamTest, APromptThatDoesNotPassLeavesTheCoverAndOnlyItsButtonAsksAgain) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(openDestinationFormAndDialog());
    pauseFor(2s);
    ASSERT_TRUE(waitUntil([&] { return coveredBy("biometricUnlockScreen"); }));
    const struct {
        const char* name;
        // Wrong passwords typed before the prompt ends; none: cancelled at once.
        int wrong;
    } endings[] = {{"cancelled", 0}, {"three wrong passwords", 3}};
    int round = 0;
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        if (round > 0) {
            auto* unlock = qobject_cast<QPushButton*>(coverChild("biometricUnlockButton"));
            ASSERT_NE(unlock, nullptr);
            unlock->click();
        }
        LocalAuthPrompt* prompt = centredPrompt();
        ASSERT_NE(prompt, nullptr);
        for (int i = 0; i < ending.wrong; ++i) {
            ASSERT_NE(prompt, nullptr) << "attempt " << i;
            quorvantis::testing::answerLocalAuthPrompt(prompt, QStringLiteral("faux"));
            prompt = i + 1 < ending.wrong ? quorvantis::testing::waitingLocalAuthPrompt() : nullptr;
        }
        if (ending.wrong == 0) {
            prompt->findChild<QPushButton*>("localAuthPromptCancel")->click();
        }
        ASSERT_TRUE(waitUntil([&] { return coverShows("biometricUnlockButton"); }, 15000));
        EXPECT_TRUE(coveredBy("biometricUnlockScreen"));
        EXPECT_FALSE(scope().read(auth::sessionUnlockedProvider));
        EXPECT_EQ(qobject_cast<QLabel*>(coverChild("biometricUnlockMessage"))->text(),
                  localisation.tr("ui.biometric_unlock_screen.verification_non_aboutie"));
        EXPECT_TRUE(coverShows("biometricUnlockAccountPassword"));
        // Nothing asks of its own accord.
        EXPECT_EQ(quorvantis::testing::waitingLocalAuthPrompt(500), nullptr);
        EXPECT_EQ(attempts(), ++round);
    }

    qobject_cast<QPushButton*>(coverChild("biometricUnlockButton"))->click();
    quorvantis::testing::answerLocalAuthPrompt(centredPrompt(), QString::fromUtf8(kSessionPassword));
    ASSERT_TRUE(waitUntil([&] { return cover() == nullptr; }, 15000));
    expectUncovered();
}

} // namespace QV_UNIT_ID
} // namespace
