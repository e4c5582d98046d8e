// The desktop sidebar's moves through the navigation stack, over the home and the placeholders of the
// destinations as the module wires them.
#include "../../support/qt_printers.h"
#include "../../support/wait_until.h"
#include "dashboards/home_screen.h"
#include "home_scope.h"
#include "settings/app_settings.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/navigate_to_destination.h"
#include "shell/sidebar/placeholder_screen.h"
#include "shell/sidebar/sidebar_nav_item.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;
using quorvantis::dashboards::HomeScreen;
using quorvantis::shell::DesktopSidebar;
using quorvantis::shell::SidebarNavItem;
using quorvantis::testing::HomeScope;

namespace {
namespace QV_UNIT_ID {

// Taken from the application's own settings, so the rows marked admin follow the address the
// settings name.
const QString kAdministrator = QString::fromLatin1(fw::settings::kAdministratorEmail);
const QString kUser = QStringLiteral("camille@example.org");

// How the stack is laid before the clicks, above the gate's home at "/".
enum class Start { gate, pushedWorkspaces, home, audit };

// One row of the table: a starting stack, the clicks made on it, and the stack and sidebar
// expected at the end. The last two members have defaults, so many rows stop at adminEntry.
struct Case {
    const char* name;
    Start start;
    bool admin;
    // Object names of the controls clicked in the top screen, one after another; "navigate:N" asks
    // the top screen's sidebar for index N directly, as an entry that is not shown would.
    std::vector<const char*> clicks;
    // The whole stack afterwards, bottom first: {"/", "/help"} is help on top of the gate's home.
    // It must hold at least one name, since the test body reads last() from it.
    QStringList routes;
    // The sidebar of the top screen afterwards: its highlighted index and whether it shows item 7;
    // -1 when the top screen has none.
    int selected;
    // Compared only in rows whose selected is 0 or more; otherwise the body returns before
    // reaching it.
    bool adminEntry;
    // True when the top screen must be the very widget that was there before the clicks, either
    // because nothing moved or because a screen opened above it was closed again.
    bool samePage = false;
    // At 600 the top screen is expected to show no sidebar, so the narrow row clicks
    // placeholderCockpit instead of a sidebar item.
    int width = 1280;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The sidebar shown in the top screen, if any.
DesktopSidebar* shownSidebar(QWidget* top) {
    // findChildren also returns hidden widgets, so a sidebar that exists but is not on show does
    // not count. Null is a normal answer: rows with selected -1 expect it.
    for (auto* sidebar : top->findChildren<DesktopSidebar*>()) {
        if (sidebar->isVisible()) {
            return sidebar;
        }
    }
    return nullptr;
}

// Takes the first visible button of that name, passing over hidden ones that a user could not
// click.
QWidget* shownControl(QWidget* top, const char* name) {
    for (auto* control : top->findChildren<QAbstractButton*>(QString::fromLatin1(name))) {
        if (control->isVisible()) {
            return control;
        }
    }
    return nullptr;
}

class NavigateToDestinationTest : public ::testing::TestWithParam<Case> {};

TEST_P(NavigateToDestinationTest, MovesTheStackAsTheTableSays) {
    const Case& c = GetParam();
    HomeScope scope(c.admin ? kAdministrator : kUser);
    scope.show({c.width, 720});
    fw::Navigator& navigator = scope.navigator();
    const auto& pages = scope.container->read(quorvantis::shell::destinationPagesProvider);
    switch (c.start) {
    case Start::gate:
        break;
    case Start::pushedWorkspaces:
        navigator.push(pages.workspaceHub(), QStringLiteral("/workspaces"));
        break;
    case Start::home:
        // replace leaves a single route, so this start is {"/home"}, while the push above keeps
        // the gate beneath and gives {"/", "/workspaces"}.
        navigator.replace(pages.home(), QStringLiteral("/home"));
        break;
    case Start::audit:
        navigator.replace(pages.audit(), QStringLiteral("/audit"));
        break;
    }
    // A QPointer turns null when its widget is destroyed, so a new screen allocated at the old
    // address cannot pass for the old one in the comparison below.
    const QPointer<QWidget> before = navigator.top();

    for (const char* click : c.clicks) {
        SCOPED_TRACE(click);
        const QString name = QString::fromLatin1(click);
        // Read afresh for each click, because the previous one may have put another screen on top:
        // with {"sidebarItem1", "sidebarItem0"} the second click lands on the screen that replaced
        // the gate.
        QWidget* top = navigator.top();
        // The lookups below skip widgets that are not visible, so the screen has to be on show
        // first.
        ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return top->isVisible(); }));
        if (name.startsWith(QLatin1String("navigate:"))) {
            DesktopSidebar* sidebar = shownSidebar(top);
            ASSERT_NE(sidebar, nullptr);
            // The prefix is nine characters long, so mid(9) leaves the number: "navigate:-1" gives
            // -1. The direct call reaches indexes that have no item to click.
            quorvantis::shell::navigateToDestination(*sidebar, *sidebar, name.mid(9).toInt());
            continue;
        }
        QWidget* control = shownControl(top, click);
        ASSERT_NE(control, nullptr) << "not shown";
        QTest::mouseClick(control, Qt::LeftButton);
    }

    EXPECT_EQ(scope.routeNames(), c.routes);
    QWidget* top = navigator.top();
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return top->isVisible(); }));
    EXPECT_EQ(top == before.data(), c.samePage) << "whether the screen was left as it was";
    // The gate's home sits at "/", so rows ending there skip this check; at "/home" the top widget
    // must itself be a HomeScreen.
    if (c.routes.last() == QLatin1String("/home")) {
        EXPECT_NE(qobject_cast<HomeScreen*>(top), nullptr) << "the home itself, without the gate";
    }
    DesktopSidebar* sidebar = shownSidebar(top);
    if (c.selected < 0) {
        EXPECT_EQ(sidebar, nullptr);
        return;
    }
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(sidebar->selectedIndex(), c.selected);
    // findChild ignores visibility, so with adminEntry false the item must not exist at all,
    // rather than merely be hidden.
    EXPECT_EQ(sidebar->findChild<SidebarNavItem*>(QStringLiteral("sidebarItem7")) != nullptr, c.adminEntry);
    // Checks both directions: with selected 3, sidebarItem3 must report true and the other items
    // false.
    for (auto* item : sidebar->findChildren<SidebarNavItem*>()) {
        EXPECT_EQ(item->selected(), item->objectName() == QStringLiteral("sidebarItem%1").arg(c.selected))
            << item->objectName().toStdString();
    }
}

// Each row's name becomes part of a test name, so it must be unique and free of spaces and
// punctuation. From {"/", "/workspaces"}, sidebarItem4 replaces the top alone and gives {"/",
// "/hash-verifier"}, whereas sidebarItem0 clears both routes and gives {"/home"}.
INSTANTIATE_TEST_SUITE_P(
    Table, NavigateToDestinationTest,
    ::testing::Values(
        Case{"TheHighlightedItemChangesNothing",
             Start::audit,
             false,
             {"sidebarItem3"},
             {"/audit"},
             3,
             false,
             true},
        Case{"TheCockpitOnTheHomeLeavesItAlone",
             Start::home,
             false,
             {"sidebarItem0"},
             {"/home"},
             0,
             false,
             true},
        Case{"FromTheGatesHomeADestinationReplacesTheGate",
             Start::gate,
             false,
             {"sidebarItem1"},
             {"/notarisations"},
             1,
             false},
        Case{"BackToTheCockpitGivesTheHomeWithoutTheGate",
             Start::gate,
             false,
             {"sidebarItem1", "sidebarItem0"},
             {"/home"},
             0,
             false},
        Case{"TheCockpitClearsAPushedStack",
             Start::pushedWorkspaces,
             false,
             {"sidebarItem0"},
             {"/home"},
             0,
             false},
        Case{"ADestinationReplacesOnlyTheTopScreen",
             Start::pushedWorkspaces,
             false,
             {"sidebarItem4"},
             {"/", "/hash-verifier"},
             4,
             false},
        Case{"BillingIsADestinationWhileEnabled",
             Start::home,
             false,
             {"sidebarItem5"},
             {"/billing"},
             5,
             false},
        Case{"TheVaultFromTheBlockchainVerifier",
             Start::audit,
             false,
             {"sidebarItem6"},
             {"/local-vault"},
             6,
             false},
        Case{"TheAdministratorOpensTheDashboard", Start::home, true, {"sidebarItem7"}, {"/admin"}, 7, true},
        Case{"TheVerifiersNeverShowTheAdministratorsEntry",
             Start::home,
             true,
             {"sidebarItem3"},
             {"/audit"},
             3,
             false},
        Case{"SevenFromANonAdministratorDoesNothing",
             Start::home,
             false,
             {"navigate:7"},
             {"/home"},
             0,
             false,
             true},
        Case{"AnIndexOutOfRangeDoesNothing",
             Start::home,
             false,
             {"navigate:8", "navigate:-1"},
             {"/home"},
             0,
             false,
             true},
        Case{"HelpOpensOnTop", Start::gate, false, {"sidebarItemHelp"}, {"/", "/help"}, -1, false},
        Case{"ClosingHelpReturnsToTheSameHighlight",
             Start::gate,
             false,
             {"sidebarItemHelp", "placeholderBack"},
             {"/"},
             0,
             false,
             true},
        Case{"ReferralOpensOnTop",
             Start::audit,
             false,
             {"sidebarItemReferral"},
             {"/audit", "/referral"},
             -1,
             false},
        Case{"ClosingReferralReturnsToTheSameHighlight",
             Start::audit,
             false,
             {"sidebarItemReferral", "placeholderBack"},
             {"/audit"},
             3,
             false,
             true},
        Case{"ANarrowDestinationLeadsToTheCockpit",
             Start::audit,
             false,
             {"placeholderCockpit"},
             {"/home"},
             -1,
             false,
             false,
             600}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace QV_UNIT_ID
} // namespace
