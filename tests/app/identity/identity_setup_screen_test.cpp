/*
 * Clicks through the identity setup screen and checks where each button leads: to phrase
 * generation, to recovery, to a dialog, to the snack bar or to the sign-out. The continue button
 * starts an asynchronous check of what the store holds for the account, so tests lay down their
 * documents first, click, and wait with settled() before they judge. The results are read from the
 * navigator's top route and from the dialogs below the screen. Tests that click again first close
 * the dialog or pop the route that the previous round opened.
 */
#include "../../support/dialog_driver.h"
#include "identity/screens/identity_recovery_screen.h"
#include "identity/screens/identity_setup_screen.h"
#include "identity/screens/recovery_phrase_generation_screen.h"
#include "identity_screens_fixture.h"
#include "theme/app_theme.h"

namespace identity = quorvantis::identity;
using identity::IdentityRecoveryScreen;
using identity::IdentitySetupScreen;
using identity::RecoveryPhraseGenerationScreen;
using quorvantis::testing::pressDialogButton;
using quorvantis::testing::runTask;
using quorvantis::testing::shownDialog;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

class IdentitySetupScreenTest : public quorvantis::testing::IdentityScreensFixture {
protected:
    // The base comes first because push needs its root and container. The setup screen then lies
    // as the second route above the root's first one.
    void SetUp() override {
        IdentityScreensFixture::SetUp();
        setup = push(new IdentitySetupScreen(localisation, *scope));
    }
    // Meant to follow a click, since an idle screen satisfies it at once. It gives false when the
    // screen is still busy at the end of the wait, so callers assert on it.
    bool settled() {
        return waitUntil([&] { return !setup->busy(); }, 30000);
    }

    IdentitySetupScreen* setup = nullptr;
};

TEST_F(IdentitySetupScreenTest, ActsOnWhetherTheAccountAlreadyHasAnIdentity) {
    EXPECT_EQ(setup->findChild<QWidget*>("identitySetupBack"), nullptr) << "no back button";
    // The cases share one account and what they arrange stays in place, so their order matters.
    // The empty account has to come first and the broken store last, as nothing mends it. The
    // backup is still there in the last case, but a check that failed must show the snack bar and
    // not the dialog.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* dialog; // shown, or null
        bool generation;
        bool snackBar;
    } cases[] = {
        {"no prior data", [] {}, nullptr, true, false},
        {"a backup of an earlier identity",
         [&] { documentsOf.bundle(alice, "b1", QStringLiteral("métadonnées")); }, "existingIdentityDialog",
         false, false},
        {"the store cannot be reached", [&] { breakTheStore(); }, nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ::testing::internal::CaptureStdout();
        click("identitySetupContinue");
        // Looked at straight after the click, so the button has to be disabled before the click
        // returns.
        EXPECT_FALSE(child<QPushButton>("identitySetupContinue")->isEnabled()) << "busy while it asks";
        ASSERT_TRUE(settled());
        ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(child<QPushButton>("identitySetupContinue")->isEnabled());
        QDialog* dialog = c.dialog ? shownDialog(*setup, c.dialog) : nullptr;
        EXPECT_EQ(dialog != nullptr, c.dialog != nullptr);
        if (dialog != nullptr) {
            screenshot(*dialog, QStringLiteral("existing_identity_dialog"));
            // The wait lasts until no dialog is left below the screen, so that the next case
            // cannot take this one for its own.
            dialog->reject();
            EXPECT_TRUE(waitUntil([&] { return setup->findChild<QDialog*>() == nullptr; }));
        }
        EXPECT_EQ(top<RecoveryPhraseGenerationScreen>() != nullptr, c.generation);
        EXPECT_EQ(snackBarText(),
                  c.snackBar ? localisation.tr("sovereignty.identity.error_unverified") : QString());
        // Back to the setup screen, which the check below and the next case expect on top.
        if (c.generation) {
            navigator().pop();
        }
        EXPECT_EQ(top<IdentitySetupScreen>(), setup) << "closing the dialog does nothing";
    }
}

TEST_F(IdentitySetupScreenTest, WithoutASignedInUserShowsTheSnackBarAndTheSignOutOnly) {
    runTask(auth.signOut());
    // Taken after the sign-out, so that only requests caused by the click would count. None may
    // follow: without a user the check gives up before it reaches the store.
    const int before = storeRequests;
    click("identitySetupContinue");
    ASSERT_TRUE(settled());
    EXPECT_EQ(snackBarText(), localisation.tr("sovereignty.identity.error_unverified"));
    EXPECT_TRUE(shown("identitySetupSignOut"));
    EXPECT_EQ(storeRequests, before);
    EXPECT_EQ(top<IdentitySetupScreen>(), setup);
}

// Without a back button, a check that cannot run would hold the user on this screen for good.
TEST_F(IdentitySetupScreenTest, WhenTheCheckCannotRunTheSignOutIsOfferedAndSignsOut) {
    EXPECT_FALSE(shown("identitySetupSignOut")) << "not before a check failed";
    // This first check runs through on an empty account and opens the generation screen, which is
    // popped so that the setup screen can be looked at again.
    click("identitySetupContinue");
    ASSERT_TRUE(settled());
    navigator().pop();
    EXPECT_FALSE(shown("identitySetupSignOut")) << "not after a check that ran";

    breakTheStore();
    ::testing::internal::CaptureStdout();
    click("identitySetupContinue");
    ASSERT_TRUE(settled());
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(shown("identitySetupSignOut"));
    EXPECT_EQ(child<QPushButton>("identitySetupSignOut")->text(), localisation.tr("ui.main.se_deconnecter"));
    screenshots(QStringLiteral("identity_setup_sign_out"));
    click("identitySetupSignOut");
    // The sign-out has to arrive in two places: the authentication has no current user, and the
    // controller holds a value which is itself nullopt. That is how signed out differs from still
    // loading.
    ASSERT_TRUE(waitUntil([&] { return !runTask(auth.currentUser()).has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return controllerState().hasValue(); }));
    EXPECT_EQ(*controllerState().valueOrNull(), std::nullopt);
}

TEST_F(IdentitySetupScreenTest, APressWhileTheCheckRunsStartsNoOther) {
    const int before = storeRequests;
    click("identitySetupContinue");
    // This click arrives while the first check is running and the button is disabled. A second
    // check would double the three requests counted below.
    click("identitySetupContinue");
    ASSERT_TRUE(settled());
    ASSERT_NE(top<RecoveryPhraseGenerationScreen>(), nullptr);
    // One check of an account without data: the identity document, the backups, the memberships.
    EXPECT_EQ(storeRequests - before, 3);
    // The first route, the setup screen and the generation screen. A second generation screen
    // would make four.
    EXPECT_EQ(navigator().routes().size(), 3u) << "one generation screen";
}

TEST_F(IdentitySetupScreenTest, ALostPhraseLeadsToANewOneOnlyAfterTheRedConfirmation) {
    // An identity document alone, without a backup or a membership, is enough to bring up the
    // dialog.
    documentsOf.identity(alice, {{"version", quorvantis::testing::IdentityDocuments::integer(1)}});
    // The cancelled round goes first because it leaves the setup screen on top, ready for another
    // click. The confirmed round ends on the generation screen.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        click("identitySetupContinue");
        ASSERT_TRUE(settled());
        // The secondary button of the first dialog is the way for a lost phrase, and it opens the
        // second dialog instead of going straight to generation.
        pressDialogButton(shownDialog(*setup, "existingIdentityDialog"), "Secondary");
        QDialog* lost = shownDialog(*setup, "lostPhraseDialog");
        ASSERT_NE(lost, nullptr);
        // The pixel lies 6 from the left edge at half the height, so that it shows the button's
        // background and not its label.
        const QColor action =
            lost->findChild<QPushButton*>("lostPhraseDialogPrimary")
                ->grab()
                .toImage()
                .pixelColor(6, lost->findChild<QPushButton*>("lostPhraseDialogPrimary")->height() / 2);
        EXPECT_EQ(action, quorvantis::framework::AppTheme::error) << "the warning red";
        if (!confirm) {
            screenshot(*lost, QStringLiteral("lost_phrase_dialog"));
        }
        pressDialogButton(lost, confirm ? "Primary" : "Secondary");
        // Both dialogs must be gone before the route is judged and before the next round looks for
        // new ones.
        ASSERT_TRUE(waitUntil([&] { return setup->findChild<QDialog*>() == nullptr; }));
        EXPECT_EQ(top<RecoveryPhraseGenerationScreen>() != nullptr, confirm);
        EXPECT_EQ(top<IdentitySetupScreen>() != nullptr, !confirm);
    }
}

TEST_F(IdentitySetupScreenTest, BothImportPathsOpenTheRecoveryScreen) {
    screenshots(QStringLiteral("identity_setup_screen"));
    click("identitySetupImport");
    ASSERT_NE(top<IdentityRecoveryScreen>(), nullptr) << "the import button";
    navigator().pop();

    // Here a membership with an envelope is the only trace of an earlier identity, and it too
    // leads to the dialog.
    documentsOf.membership("w1", alice, true, QStringLiteral("enveloppe"));
    click("identitySetupContinue");
    ASSERT_TRUE(settled());
    pressDialogButton(shownDialog(*setup, "existingIdentityDialog"), "Primary");
    // The dialog's import is waited for, whereas the import button above has opened the screen by
    // the time its click returns.
    EXPECT_TRUE(waitUntil([&] { return top<IdentityRecoveryScreen>() != nullptr; })) << "the dialog's import";
}

} // namespace QV_UNIT_ID
} // namespace
