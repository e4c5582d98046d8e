// The billing page as the module wires it: the sidebar's entry for subscriptions opens it in place of the
// page that hosts the sidebar, on the signed-in user's figures.
#include "billing/screens/billing_desktop_layout.h"
#include "billing/screens/billing_screen.h"
#include "dashboards/home_screen.h"
#include "navigation/navigator.h"
#include "session_cover_fixture.h"

#include <QLabel>
#include <QToolButton>

using namespace quorvantis;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

using BillingPageWiringTest = quorvantis::testing::SessionCoverFixture;

TEST_F(BillingPageWiringTest, TheSidebarSubscriptionItemOpensTheBillingPage) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(clickSidebarEntry(4, "sidebarItem5"));
    billing::BillingScreen* page = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            page = root->findChild<billing::BillingScreen*>();
            return page != nullptr && page->isVisible() && page->desktopLayout() != nullptr &&
                   page->desktopLayout()->isVisible();
        },
        15000));
    ASSERT_TRUE(waitUntil(
        [&] {
            auto* balance = page->findChild<QLabel*>(QStringLiteral("billingDesktopBalance"));
            return balance != nullptr && balance->text() == QStringLiteral("10.00");
        },
        15000));
    EXPECT_EQ(static_cast<int>(root->navigator()->routes().size()), 1) << "in place of the sidebar's host";

    // Narrowed, the page has nothing under it: its way back leads to the cockpit.
    root->resize(600, 720);
    QToolButton* back = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        back = page->findChild<QToolButton*>(QStringLiteral("billingMobileBack"));
        return back != nullptr && back->isVisible();
    }));
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [&] { return qobject_cast<dashboards::HomeScreen*>(root->navigator()->top()) != nullptr; }));
    EXPECT_EQ(static_cast<int>(root->navigator()->routes().size()), 1);
}

} // namespace QV_UNIT_ID
} // namespace
