/*
 * Shows the workspace chooser to a member of one workspace, then has that member join a second
 * while the chooser stays open. Clients A and C create the workspaces and B joins them; the
 * chooser is built on B's scope, and its combo box must follow the change without being rebuilt.
 */
#include "../../support/screenshot.h"
#include "proofs/detail/workspace_share_chooser.h"
#include "workspace_clients.h"

#include <QComboBox>

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

using WorkspaceListChooser = quorvantis::testing::WorkspaceClients;

// The proof detail's chooser offers B's workspaces by their decrypted names, and one joined later too.
TEST_F(WorkspaceListChooser, OffersTheMembersWorkspacesByName) {
    const QString first = create(A(), QStringLiteral("Cabinet Martin"));
    const QString second = create(C(), QStringLiteral("Étude Dupont"));
    ASSERT_TRUE(awaitTask(B().notifier().joinWorkspace(first)));
    quorvantis::proofs::WorkspaceShareChooser chooser(*B().scope, B().localisation, [](const QString&) {});
    chooser.resize(600, 120);
    chooser.show();
    auto* choice = chooser.findChild<QComboBox*>(QStringLiteral("workspaceShareChooserChoice"));
    ASSERT_NE(choice, nullptr);
    // Sorted, so the order in the combo box is not tested; all items are listed, so an extra one
    // would fail the comparison.
    const auto names = [choice] {
        QStringList listed;
        for (int index = 0; index < choice->count(); ++index) {
            listed.append(choice->itemText(index));
        }
        listed.sort();
        return listed;
    };
    // The second workspace exists already, but B has not joined it, so its name must not appear
    // yet.
    ASSERT_TRUE(
        waitUntil([&] { return names() == QStringList{QStringLiteral("Cabinet Martin")}; }, kWithinPolls));
    ASSERT_TRUE(awaitTask(B().notifier().joinWorkspace(second)));
    EXPECT_TRUE(waitUntil(
        [&] {
            return names() == (QStringList{QStringLiteral("Cabinet Martin"), QStringLiteral("Étude Dupont")});
        },
        kWithinPolls));
    EXPECT_TRUE(choice->isVisible());
    quorvantis::testing::saveScreenshot(chooser, "workspace_share_chooser");
}

} // namespace QV_UNIT_ID
} // namespace
