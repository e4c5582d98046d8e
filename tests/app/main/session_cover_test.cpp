// The unlock screen over every route, as the module wires the root scope: after the sidebar replaced the
// gate, with a page pushed and a dialog open, a long pause locks and covers everything; unlocking gives it
// all back; maintenance covers the cover; a sign-out on a destination returns to "/" and the login screen.
#include "login_screen.h"
#include "screenshot.h"
#include "session_cover_fixture.h"

#include <QApplication>
#include <chrono>

using namespace std::chrono_literals;
using namespace quorvantis;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

using SessionCoverTest = quorvantis::testing::SessionCoverFixture;

TEST_F(SessionCoverTest, TheLockCoversEveryRouteAndDialogAfterTheSidebarReplacedTheGate) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(openDestinationFormAndDialog());
    verification.answer = false;

    pauseFor(1900ms);
    EXPECT_EQ(cover(), nullptr) << "a short pause locks nothing";
    pauseFor(2s);
    ASSERT_TRUE(waitUntil([&] { return coveredBy("biometricUnlockScreen"); }));
    EXPECT_FALSE(scope().read(auth::sessionUnlockedProvider));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(form->isVisible());
    for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
        quorvantis::testing::saveScreenshot(*root, QStringLiteral("unlock_cover_over_destination"), size);
    }
    root->resize(1280, 720);
    // The automatic verification fails: the unlock button comes back and nothing beneath is reachable.
    auto* unlock = cover()->findChild<QPushButton*>("biometricUnlockButton");
    ASSERT_TRUE(waitUntil([&] { return unlock->isVisible(); }));
    QTest::mouseClick(root->windowHandle(), Qt::LeftButton, {},
                      root->mapFromGlobal(button->mapToGlobal(button->rect().center())));
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : root.get(), Qt::Key_Tab);
        EXPECT_FALSE(form->isAncestorOf(QApplication::focusWidget()));
    }
    EXPECT_EQ(formClicks, 0);

    // Unlocked: everything back as it was.
    verification.answer = true;
    unlock->click();
    ASSERT_TRUE(waitUntil([&] { return cover() == nullptr; }));
    EXPECT_TRUE(scope().read(auth::sessionUnlockedProvider));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(field->text(), "brouillon");
    EXPECT_EQ(routeNames(), (std::vector<QString>{"/destination", "/form"}));
}

TEST_F(SessionCoverTest, MaintenanceCoversTheUnlockScreen) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(openDestinationFormAndDialog());
    verification.answer = false;
    pauseFor(3s);
    ASSERT_TRUE(waitUntil([&] { return coveredBy("biometricUnlockScreen"); }));

    setMaintenance(true);
    ASSERT_TRUE(waitUntil([&] { return coveredBy("maintenanceScreen"); }, 10000));
    setMaintenance(false);
    ASSERT_TRUE(waitUntil([&] { return coveredBy("biometricUnlockScreen"); }, 10000));
}

TEST_F(SessionCoverTest, SigningOutOnADestinationReturnsToTheStartAndItsLoginScreen) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(openDestinationFormAndDialog());
    verification.answer = false;
    pauseFor(2s);
    ASSERT_TRUE(waitUntil([&] { return coveredBy("biometricUnlockScreen"); }));
    auto* signOut = cover()->findChild<QPushButton*>("biometricUnlockSignOut");
    ASSERT_NE(signOut, nullptr);
    signOut->click();

    ASSERT_TRUE(waitUntil([&] { return routeNames() == std::vector<QString>{"/"} && cover() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return root->findChild<auth::LoginScreen*>() != nullptr; }));
    EXPECT_TRUE(root->findChild<auth::LoginScreen*>()->isVisible());
}

TEST_F(SessionCoverTest, ASignOutFromAnotherPathOnADestinationAlsoReturnsToTheStart) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(openDestinationFormAndDialog());
    runTask(scope().notifier(auth::authControllerProvider).signOut());
    ASSERT_TRUE(waitUntil([&] { return routeNames() == std::vector<QString>{"/"}; }));
    ASSERT_TRUE(waitUntil([&] { return root->findChild<auth::LoginScreen*>() != nullptr; }));
    EXPECT_EQ(cover(), nullptr);
}

} // namespace QV_UNIT_ID
} // namespace
