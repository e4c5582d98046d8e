/*
 * Drives an administration page over 300 made-up members to check which rows exist as widgets,
 * where they sit and how focus moves through them. A test opens the page through the fixture,
 * which presets a state and waits for the scroll area to become the current page. It then scrolls,
 * presses keys or delivers a further state through the notifier that opening returned. Expected
 * places are computed as index times the fixed row height and compared with widgets looked up by
 * object name. Rows far from the view may not be made, so a null lookup is itself a result.
 */
#include "../../support/screenshot.h"
#include "workspace_screen_fixture.h"
#include "workspaces/screens/workspace_admin_screen.h"
#include "workspaces/widgets/workspace_member_row.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace ws = quorvantis::workspaces;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The administration page of an owner over a long member list, scrolled by its scroll area.
class WorkspaceMemberListTest : public quorvantis::testing::WorkspaceScreenFixture {
public:
    // The state's workspace, its selection and the screen share this id.
    static inline const QString kListWorkspace = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    // Must be large enough that the last row is not made while the page is at the top, and that
    // the Tab test's range, the made rows plus ten, still ends inside the list.
    static constexpr int kManyMembers = 300;
    static constexpr int kRowHeight = ws::WorkspaceMemberRow::kHeight;

    static ws::WorkspaceMember member(int index) {
        ws::WorkspaceMember made;
        made.uid = index == 0 ? quorvantis::testing::kScriptedUser.uid : QStringLiteral("uid-%1").arg(index);
        made.email = QStringLiteral("membre%1@example.org").arg(index);
        made.role = index == 0 ? ws::WorkspaceRole::owner : ws::WorkspaceRole::member;
        return made;
    }
    // A state with one workspace, already selected, whose members are the given ones in the given
    // order.
    static ws::WorkspaceState stateOf(std::vector<ws::WorkspaceMember> members) {
        ws::WorkspaceState state;
        ws::WorkspaceModel workspace;
        workspace.id = kListWorkspace;
        workspace.decryptedName = QStringLiteral("Cabinet Martin");
        state.workspaces = {workspace};
        state.selectedWorkspaceId = kListWorkspace;
        state.members = std::move(members);
        return state;
    }
    static std::vector<ws::WorkspaceMember> manyMembers() {
        std::vector<ws::WorkspaceMember> members;
        for (int index = 0; index < kManyMembers; ++index) {
            members.push_back(member(index));
        }
        return members;
    }
    // The page over the members, its panels shown.
    quorvantis::testing::PresetWorkspaces& open(QSize size, Qt::LayoutDirection direction = Qt::LeftToRight) {
        auto& notifier = preset(stateOf(manyMembers()));
        showPreset(new ws::WorkspaceAdminScreen(presetScope(), kListWorkspace), size);
        // The direction is set once the page is shown, so geometry must not be read before the
        // events below have run.
        root().setLayoutDirection(direction);
        // Another page of the stack may be current until the state has been taken in. EXPECT
        // rather than ASSERT, because ASSERT needs a function returning void.
        EXPECT_TRUE(waitUntil(
            [&] {
                return find<QStackedWidget>("workspaceAdminStates")->currentWidget()->objectName() ==
                       QLatin1String("workspaceAdminScroll");
            },
            kWithinPolls));
        QApplication::processEvents();
        return notifier;
    }
    QScrollArea* scroll() { return find<QScrollArea>("workspaceAdminScroll"); }
    QWidget* list() { return find("workspaceMemberList"); }
    // Null when the member's row is not made, which the tests use as an answer. The temporary
    // Latin-1 bytes live until the call to find has returned.
    QWidget* rowOf(const QString& uid) { return find(("workspaceMemberRow_" + uid).toLatin1().constData()); }
    // The fraction is of the scroll bar's range, not of the list: 0 is the top of the page, 1 its
    // end past the panels below the list. Events run before returning, so the rows for the new
    // position can be made before the caller looks.
    void scrollTo(double fraction) {
        QScrollBar* bar = scroll()->verticalScrollBar();
        bar->setValue(int(bar->maximum() * fraction));
        QApplication::processEvents();
    }
    // Where the list's top is, seen from the scroll area's viewport.
    int listTopInView() { return list()->mapTo(scroll()->viewport(), QPoint(0, 0)).y(); }
    // The made rows' uids from the top down.
    QStringList madeRows() {
        QList<ws::WorkspaceMemberRow*> rows =
            list()->findChildren<ws::WorkspaceMemberRow*>(Qt::FindDirectChildrenOnly);
        // findChildren follows the parent's own order of children, which need not be the order on
        // screen, so the rows are sorted by y.
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        QStringList uids;
        for (const QWidget* row : rows) {
            // Cuts the prefix off the object name: "workspaceMemberRow_uid-7" gives "uid-7".
            uids.append(row->objectName().mid(QStringLiteral("workspaceMemberRow_").size()));
        }
        return uids;
    }
};

// Wherever the page is scrolled, each member in view has its row, in its place across the list's width,
// with the role on the side the reading direction puts it.
TEST_F(WorkspaceMemberListTest, TheRowsInViewAreMadeAsThePageScrolls) {
    const struct {
        const char* name;
        QSize size;
        Qt::LayoutDirection direction;
        double scrolled;
    } cases[] = {
        {"top, 1280 wide", {1280, 720}, Qt::LeftToRight, 0},
        {"middle, 1280 wide", {1280, 720}, Qt::LeftToRight, 0.5},
        {"bottom, 1280 wide", {1280, 720}, Qt::LeftToRight, 1},
        {"middle, 600 wide", {600, 900}, Qt::LeftToRight, 0.5},
        {"middle, right to left", {1280, 720}, Qt::RightToLeft, 0.5},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        open(row.size, row.direction);
        scrollTo(row.scrolled);
        const int viewHeight = scroll()->viewport()->height();
        // Negative once the page is scrolled past the list's top.
        const int top = listTopInView();
        int inView = 0;
        for (int index = 0; index < kManyMembers; ++index) {
            const int rowTop = top + index * kRowHeight;
            // Skips rows wholly above or below the view. A row whose bottom edge lies exactly on
            // the view's top gives 0 and is skipped, while one with a single pixel showing is
            // checked.
            if (rowTop + kRowHeight <= 0 || rowTop >= viewHeight) {
                continue;
            }
            ++inView;
            SCOPED_TRACE(index);
            QWidget* shown = rowOf(member(index).uid);
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->isVisible());
            // The geometry is in the list's coordinates, so it stays index times height wherever
            // the page is scrolled.
            EXPECT_EQ(shown->geometry(), QRect(0, index * kRowHeight, list()->width(), kRowHeight));
            // A row without a role menu skips the side check.
            if (const auto* menu = shown->findChild<QWidget*>(QStringLiteral("workspaceMemberRoleMenu"))) {
                const bool onTheLeft = menu->geometry().center().x() < shown->width() / 2;
                EXPECT_EQ(onTheLeft, row.direction == Qt::RightToLeft);
            }
        }
        // Without this, a list scrolled out of view would pass with no row checked.
        EXPECT_GT(inView, 0);
        if (row.scrolled == 0) {
            // Only what the page can show is made.
            EXPECT_EQ(rowOf(member(kManyMembers - 1).uid), nullptr);
        }
        if (row.scrolled == 0.5) {
            quorvantis::testing::saveScreenshot(root(),
                                                row.direction == Qt::RightToLeft
                                                    ? QStringLiteral("workspace_admin_members_middle_rtl")
                                                    : QStringLiteral("workspace_admin_members_middle"),
                                                row.size);
        }
    }
}

// The list is as tall as all its rows, so the page scrolls down to the last member and the danger zone.
TEST_F(WorkspaceMemberListTest, ALongListScrollsToItsLastRow) {
    open({1280, 720});
    // The height also counts rows that are not made.
    EXPECT_EQ(list()->height(), kManyMembers * kRowHeight);
    QScrollBar* bar = scroll()->verticalScrollBar();
    // With this maximum, the end of the scroll range puts the bottom of the panels on the bottom
    // of the view.
    EXPECT_EQ(bar->maximum(), find("workspaceAdminPanels")->height() - scroll()->viewport()->height());
    scrollTo(1);
    QWidget* last = rowOf(member(kManyMembers - 1).uid);
    ASSERT_NE(last, nullptr);
    // The row's bottom edge in viewport coordinates, to compare with the danger zone's top in the
    // same system.
    const int lastBottom = last->mapTo(scroll()->viewport(), QPoint(0, last->height())).y();
    const QWidget* danger = find("workspaceDangerZone");
    const int dangerTop = danger->mapTo(scroll()->viewport(), QPoint(0, 0)).y();
    EXPECT_LT(lastBottom, dangerTop);
    EXPECT_LE(dangerTop + danger->height(), scroll()->viewport()->height());
}

// A new member list: the rows of members gone go, a changed member shows anew, and the rows follow the
// new order.
TEST_F(WorkspaceMemberListTest, ANewMemberListDropsTheRowsGoneAndKeepsItsOrder) {
    auto& notifier = open({1280, 720});
    scrollTo(0.5);
    std::vector<ws::WorkspaceMember> members = manyMembers();
    const QString gone = members[3].uid;
    const QString goneFurther = members[150].uid;
    // The higher index goes first: erasing 3 before 150 would shift the list and remove uid-151
    // instead of uid-150.
    members.erase(members.begin() + 150);
    members.erase(members.begin() + 3);
    // Moves the member at position 10 to position 1 and shifts those between down by one. After
    // the two removals position 10 holds uid-11, so the list starts 0, 11, 1, 2, 4, 5 and
    // members[5] below is uid-5.
    std::rotate(members.begin() + 1, members.begin() + 10, members.begin() + 11);
    members[5].role = ws::WorkspaceRole::admin;
    const QString changed = members[5].uid;
    notifier.deliver(stateOf(members));
    // The first gone row disappearing tells that the new list has been applied, so the checks
    // after it need no wait of their own.
    ASSERT_TRUE(waitUntil([&] { return rowOf(gone) == nullptr; }, kWithinPolls));
    EXPECT_EQ(rowOf(goneFurther), nullptr);

    const QStringList made = madeRows();
    // More than 11 rows, so that the moved member, the shifted ones and the changed one are among
    // those compared.
    ASSERT_GT(made.size(), 11);
    for (int index = 0; index < made.size(); ++index) {
        SCOPED_TRACE(index);
        // The made rows must be an unbroken run from the first member, even with the page scrolled
        // to its middle; a gap would shift the later uids.
        EXPECT_EQ(made[index], members[std::size_t(index)].uid);
        EXPECT_EQ(rowOf(made[index])->y(), index * kRowHeight);
    }
    EXPECT_EQ(
        rowOf(changed)->findChild<QWidget*>(QStringLiteral("workspaceMemberRoleMenu"))->accessibleName(),
        QStringLiteral("ADMIN"));
    EXPECT_TRUE(
        waitUntil([&] { return list()->height() == int(members.size()) * kRowHeight; }, kWithinPolls));
}

// Tab goes from control to control down the members, past the rows the page showed at first: the page
// follows the focus and makes the rows that come into view. Shift+Tab goes back the same way. A row made
// again for a changed member keeps its place.
TEST_F(WorkspaceMemberListTest, TabAndShiftTabGoThroughTheRowsInTheirOrder) {
    auto& notifier = open({1280, 720});
    std::vector<ws::WorkspaceMember> members = manyMembers();
    members[2].role = ws::WorkspaceRole::viewer;
    notifier.deliver(stateOf(members));
    // Tabbing starts after the changed row has been made again, so that its place in the focus
    // order is what gets tested.
    ASSERT_TRUE(waitUntil(
        [&] {
            QWidget* row = rowOf(members[2].uid);
            return row != nullptr &&
                   row->findChild<QWidget*>(QStringLiteral("workspaceMemberRoleMenu"))->accessibleName() ==
                       QLatin1String("VIEWER");
        },
        kWithinPolls));
    // Ten members past the rows made so far, so Tab has to reach rows that do not exist yet. With
    // 12 made, last is 22 and there are 44 stops, two for each member from 1 on.
    const int last = int(madeRows().size()) + 10;
    ASSERT_LT(last, kManyMembers);
    std::vector<std::pair<int, QString>> stops;
    for (int index = 1; index <= last; ++index) {
        for (const char* control : {"workspaceMemberRoleMenu", "workspaceMemberRevoke"}) {
            stops.emplace_back(index, QString::fromLatin1(control));
        }
    }
    // Looks the row up afresh at each stop, since it may have been made since the last one. The
    // window's focusWidget is asked, which does not need the window to be active.
    const auto focusIsOn = [&](const std::pair<int, QString>& stop) {
        QWidget* row = rowOf(member(stop.first).uid);
        return row != nullptr && root().window()->focusWidget() == row->findChild<QWidget*>(stop.second);
    };
    // Puts the focus on the first stop by hand, which is why the loop below starts at 1.
    rowOf(member(1).uid)->findChild<QWidget*>(stops.front().second)->setFocus();
    for (std::size_t at = 1; at < stops.size(); ++at) {
        QTest::keyClick(root().window()->focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(focusIsOn(stops[at])) << stops[at].first << " " << stops[at].second.toStdString();
    }
    // The last stop already has the focus, so going back starts one before it: with 44 stops, at
    // runs from 42 down to 0. The test comes before the decrement, so the unsigned index does not
    // wrap inside the body.
    for (std::size_t at = stops.size() - 1; at-- > 0;) {
        QTest::keyClick(root().window()->focusWidget(), Qt::Key_Backtab);
        ASSERT_TRUE(focusIsOn(stops[at])) << stops[at].first << " " << stops[at].second.toStdString();
    }
}

} // namespace QV_UNIT_ID
} // namespace
