// The workspace hub as the module wires it: the sidebar's workspaces entry opens it in place of the page
// that hosts the sidebar, with that entry selected in the hub's own sidebar.
#include "navigation/navigator.h"
#include "session_cover_fixture.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/sidebar_nav_item.h"
#include "workspaces/screens/workspace_hub_screen.h"

#include <QHBoxLayout>

using namespace quorvantis;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

using WorkspaceHubWiringTest = quorvantis::testing::SessionCoverFixture;

TEST_F(WorkspaceHubWiringTest, TheSidebarWorkspacesItemOpensTheHub) {
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    // A destination that hosts the sidebar, in place of the gate.
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("sidebarHost"));
    auto* row = new QHBoxLayout(host);
    row->addWidget(new shell::DesktopSidebar(localisation, 0, QString::fromLatin1(kEmail), false));
    row->addStretch(1);
    root->navigator()->replace(host, QStringLiteral("/host"));
    QWidget* item = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        item = host->findChild<QWidget*>(QStringLiteral("sidebarItem2"));
        return item != nullptr && item->isVisible();
    }));
    QTest::mouseClick(item, Qt::LeftButton);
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
