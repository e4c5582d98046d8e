// The vault's gates over the real local-auth plugin and PAM, under pam_wrapper with pam_matrix: where PAM
// verifies the session's user the vault and the recovery phrase open with its password through the
// plugin's prompt, never with the account's; where it cannot, the account's password is asked instead.
#include "dialog_driver.h"
#include "local_auth_prompt_driver.h"
#include "pam_local_verification.h"
#include "screenshot.h"
#include "vault/screens/local_vault_desktop_layout.h"
#include "vault/screens/local_vault_screen.h"
#include "vault/screens/vault_operation_keys.h"
#include "vault/screens/vault_operations.h"
#include "vault/screens/vault_tabs.h"
#include "vault_screen_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using quorvantis::runner::LocalAuthPrompt;
using quorvantis::testing::PamMatrix;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;
using quorvantis::vault::LocalVaultScreen;
using quorvantis::vault::VaultOperationKeys;
using quorvantis::vault::VaultOperations;

// Differs from the account's password typed in the last test, so a gate that opens shows which of
// the two was checked.
constexpr char kSessionPassword[] = "session du coffre";

class VaultGatePamTest : public quorvantis::testing::VaultScreenFixture {
protected:
    // Stays null when the test is skipped, which tells TearDown() that the base fixture was never
    // set up.
    std::unique_ptr<quorvantis::testing::PamLocalVerification> pam;

    void SetUp() override {
        // Skipping returns from SetUp() before the base part has run, yet GoogleTest still calls
        // TearDown().
        if (!PamMatrix::active()) {
            GTEST_SKIP() << "needs pam_wrapper: scripts/test gives it to the tests labelled pam";
        }
        VaultScreenFixture::SetUp();
        pam = std::make_unique<quorvantis::testing::PamLocalVerification>(
            hub.hostEnd(), module, QString::fromUtf8(kSessionPassword));
        // Replaces the fixture's verification with the client of the real plugin. The scope is
        // made again afterwards, so that pages opened later receive this client.
        verification = pam->client();
        makeScope();
    }
    void TearDown() override {
        if (pam) {
            VaultScreenFixture::TearDown();
        }
    }

    // The vault pushed above a plain page, in a window of size.
    LocalVaultScreen* open(QSize size) {
        navigator = std::make_unique<quorvantis::framework::Navigator>([] {
            auto* home = new QLabel(QStringLiteral("accueil"));
            home->setObjectName(QStringLiteral("rootTestPage"));
            return home;
        });
        scope->attachTo(*navigator);
        navigator->resize(size);
        navigator->show();
        navigator->push(new LocalVaultScreen(*scope), QStringLiteral("/local-vault"));
        QCoreApplication::processEvents();
        return qobject_cast<LocalVaultScreen*>(navigator->top());
    }
    static VaultOperations& operationsOf(LocalVaultScreen& screen) {
        return (screen.showsDesktop() ? screen.desktopLayout()->tabs() : screen.tabs())->operations();
    }
    // The layout whose snack bars and dialogs the shown tabs use.
    static QWidget& hostOf(LocalVaultScreen& screen) {
        return screen.showsDesktop() ? static_cast<QWidget&>(*screen.desktopLayout()) : screen;
    }
    // A dialog that is absent and one that exists but is hidden both count as not asked.
    bool accountPasswordAsked(LocalVaultScreen& screen) const {
        const auto* dialog = hostOf(screen).findChild<QDialog*>(QStringLiteral("accountPasswordDialog"));
        return dialog != nullptr && dialog->isVisible();
    }
};

// Goes through opening, cancelling, failing and succeeding in both layouts, with the account
// dialog expected to stay away throughout.
TEST_F(VaultGatePamTest, WherePamVerifiesTheUserTheGatesAskForTheSessionPassword) {
    for (const QSize size : {QSize(600, 900), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        LocalVaultScreen* screen = open(size);
        ASSERT_NE(screen, nullptr);
        // Each layout has its own set of text keys, so the refusal message must be looked up in
        // the set of the layout on show.
        const VaultOperationKeys& keys =
            screen->showsDesktop() ? VaultOperationKeys::desktop : VaultOperationKeys::mobile;
        VaultOperations& operations = operationsOf(*screen);

        // The vault: asked once its first frame is drawn.
        LocalAuthPrompt* prompt = quorvantis::testing::waitingLocalAuthPrompt();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->findChild<QLabel*>("localAuthPromptUser")->text(), PamMatrix::sessionUser());
        EXPECT_FALSE(accountPasswordAsked(*screen));
        quorvantis::testing::saveScreenArea(
            *navigator, QStringLiteral("vault_gate_prompt_%1x%2").arg(size.width()).arg(size.height()));
        quorvantis::testing::answerLocalAuthPrompt(prompt, QString::fromUtf8(kSessionPassword));
        // PAM really runs here, so the wait is given an explicit limit.
        ASSERT_TRUE(waitUntil([&] { return operations.state().isAuthenticated; }, 15000));

        // The phrase: a cancel keeps it hidden and says why; a wrong then the right password shows it.
        auto cancelled = operations.revealRecoveryPhrase();
        prompt = quorvantis::testing::waitingLocalAuthPrompt();
        ASSERT_NE(prompt, nullptr);
        prompt->findChild<QPushButton*>("localAuthPromptCancel")->click();
        runTask(std::move(cancelled));
        EXPECT_FALSE(operations.state().isPhraseRevealed);
        EXPECT_EQ(snackText(hostOf(*screen)), localisation.tr(keys.revealRefused));

        auto revealed = operations.revealRecoveryPhrase();
        // A wrong password does not end the request: the prompt is awaited a second time, now with
        // its failure label visible, and the right password completes the same task.
        quorvantis::testing::answerLocalAuthPrompt(quorvantis::testing::waitingLocalAuthPrompt(),
                                                   QStringLiteral("faux"));
        prompt = quorvantis::testing::waitingLocalAuthPrompt();
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(prompt->findChild<QLabel*>("localAuthPromptFailure")->isVisible());
        quorvantis::testing::answerLocalAuthPrompt(prompt, QString::fromUtf8(kSessionPassword));
        runTask(std::move(revealed));
        EXPECT_TRUE(operations.state().isPhraseRevealed);
        EXPECT_FALSE(accountPasswordAsked(*screen));
    }
    // The screens go before the verification they were given.
    navigator.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(VaultGatePamTest, WherePamCannotVerifyTheUserTheGateAsksForTheAccountPassword) {
    // Must come before open(), because the gate chooses its way of asking as soon as the page is
    // shown.
    pam->matrix().forgetUsers();
    LocalVaultScreen* screen = open(QSize(600, 900));
    ASSERT_NE(screen, nullptr);
    QDialog* dialog = quorvantis::testing::shownDialog(hostOf(*screen), "accountPasswordDialog");
    ASSERT_NE(dialog, nullptr);
    // The account dialog is already up, so a limit of 0 is enough to see that no PAM prompt waits
    // beside it.
    EXPECT_EQ(quorvantis::testing::waitingLocalAuthPrompt(0), nullptr);
    // This is the account's password; the session's would not match here.
    dialog->findChild<QLineEdit*>(QStringLiteral("accountPasswordDialogField"))
        ->setText(QStringLiteral("pass-1234"));
    quorvantis::testing::pressDialogButton(dialog, "Accept");
    ASSERT_TRUE(waitUntil([&] { return operationsOf(*screen).state().isAuthenticated; }, 15000));
    navigator.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace QV_UNIT_ID
} // namespace
