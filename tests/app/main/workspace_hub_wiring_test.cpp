// The workspace hub as the module wires it: the sidebar's workspaces entry opens it in place of the page
// that hosts the sidebar, with that entry selected in the hub's own sidebar.
#include "navigation/navigator.h"
#include "session_cover_fixture.h"
#include "shell/sidebar/sidebar_nav_item.h"
#include "workspaces/screens/workspace_hub_screen.h"

using namespace quorvantis;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

using WorkspaceHubWiringTest = quorvantis::testing::SessionCoverFixture;

TEST_F(WorkspaceHubWiringTest, TheSidebarWorkspacesItemOpensTheHub) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_NO_FATAL_FAILURE(clickSidebarEntry(0, "sidebarItem2"));
    workspaces::WorkspaceHubScreen* hub = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            hub = qobject_cast<workspaces::WorkspaceHubScreen*>(root->navigator()->top());
            return hub != nullptr && hub->isVisible() && hub->showsDesktop();
        },
        15000));
    EXPECT_EQ(static_cast<int>(root->navigator()->routes().size()), 1) << "in place of the sidebar's host";
    // The hub's own sidebar, once the sign-in state is read, with the workspaces entry selected.
    QWidget* page = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            page = hub->findChild<QWidget*>(QStringLiteral("workspaceHubDesktopPage"));
            return page != nullptr && page->isVisible();
        },
        15000));
    auto* sidebar = page->findChild<shell::DesktopSidebar*>();
    ASSERT_NE(sidebar, nullptr);
    EXPECT_TRUE(sidebar->isVisible());
    auto* selected = sidebar->findChild<shell::SidebarNavItem*>(QStringLiteral("sidebarItem2"));
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->selected());
}

} // namespace QV_UNIT_ID
} // namespace
