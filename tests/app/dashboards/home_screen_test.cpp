/*
 * Drives the home through a HomeScope window and checks what a user would see and open. Widths of
 * 1280 and 600 select the wide and the narrow layout, widgets are found by object name, and clicks
 * are checked against the navigator's route names. Rebuilds, layout changes and start tasks happen
 * through the event loop, so the tests wait for a condition or process events before they compare.
 * Homes and layouts can be replaced on the way, which is why they are looked up again or held in a
 * QPointer.
 */
#include "../../support/qt_printers.h"
#include "../../support/screenshot.h"
#include "../../support/wait_until.h"
#include "dashboards/home_desktop_layout.h"
#include "dashboards/home_mobile_layout.h"
#include "dashboards/home_screen.h"
#include "home_scope.h"
#include "settings/app_settings.h"
#include "shell/root/responsive_layout.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/placeholder_screen.h"
#include "shell/sidebar/sidebar_nav_item.h"
#include "tasks/mounted_guard.h"
#include "widgets/elided_label.h"
#include "widgets/tappable_card.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;
using quorvantis::dashboards::HomeDesktopLayout;
using quorvantis::dashboards::HomeMobileLayout;
using quorvantis::dashboards::HomeScreen;
using quorvantis::shell::DesktopSidebar;
using quorvantis::shell::PlaceholderScreen;
using quorvantis::testing::HomeScope;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The home of the top screen: the gate's content, or the top screen itself.
HomeScreen* homeOf(const HomeScope& scope) {
    // The gate shown at / holds the home as a child, while a home pushed or put in place as a
    // route is itself the top widget. With another page on top, such as a placeholder, the result
    // is null.
    QWidget* top = scope.navigator().top();
    auto* home = qobject_cast<HomeScreen*>(top);
    return home != nullptr ? home : top->findChild<HomeScreen*>();
}

TEST(HomeScreenTest, TheDesktopLayoutPlacesTheSidebarAtTheCockpitWithTheSignedInUser) {
    const QString administrator = QString::fromLatin1(fw::settings::kAdministratorEmail);
    // The administrator test is an exact comparison, so the same address in capitals is an
    // ordinary user. The avatar is the capital first letter of the address, C for camille, and U
    // when there is none. The last case is signed in with a null address, so the sidebar must
    // still appear.
    struct Case {
        const char* name;
        std::optional<QString> email;
        QString shownEmail;
        bool admin;
        QString avatar;
    } cases[] = {
        {"a user", QStringLiteral("camille@example.org"), QStringLiteral("camille@example.org"), false, "C"},
        {"the administrator", administrator, administrator, true, "A"},
        {"the administrator's address in other letter case", administrator.toUpper(), administrator.toUpper(),
         false, "A"},
        {"a user without an e-mail", QString(), QString(), false, "U"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeScope scope(c.email);
        scope.show({1280, 720});
        HomeScreen* home = homeOf(scope);
        ASSERT_NE(home, nullptr);
        ASSERT_NE(home->desktopLayout(), nullptr);
        EXPECT_TRUE(home->desktopLayout()->isVisible());
        DesktopSidebar* sidebar = home->desktopLayout()->sidebar();
        ASSERT_NE(sidebar, nullptr);
        EXPECT_TRUE(sidebar->isVisible());
        EXPECT_EQ(sidebar->selectedIndex(), 0);
        EXPECT_EQ(sidebar->userEmail(), c.shownEmail);
        EXPECT_EQ(sidebar->isAdmin(), c.admin);
        EXPECT_EQ(sidebar->findChild<QLabel*>("sidebarAvatar")->text(), c.avatar);
        EXPECT_EQ(sidebar->findChild<fw::ElidedLabel*>("sidebarUserEmail")->fullText(), c.shownEmail);
        // The item is not merely hidden from other users: it does not exist in their sidebar.
        EXPECT_EQ(sidebar->findChild<quorvantis::shell::SidebarNavItem*>("sidebarItem7") != nullptr, c.admin);
        EXPECT_EQ(sidebar->geometry().left(), 0) << "on the leading side";
        EXPECT_EQ(sidebar->height(), home->height()) << "the whole height";
        // The sidebar names the product; the page's header is the cockpit's title.
        const auto* name = sidebar->findChild<QLabel*>("sidebarProductName");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), "Quorvantis");
        EXPECT_TRUE(name->isVisible());
    }
}

TEST(HomeScreenTest, TheMobileLayoutNamesTheProductAndOpensHelpAboveTheHome) {
    HomeScope scope(QStringLiteral("camille@example.org"));
    scope.show({600, 720});
    HomeScreen* home = homeOf(scope);
    ASSERT_NE(home, nullptr);
    ASSERT_NE(home->mobileLayout(), nullptr);
    ASSERT_TRUE(home->mobileLayout()->isVisible());
    EXPECT_TRUE(home->mobileLayout()->findChild<QLabel*>("productName")->isVisible());
    // The wide layout is not built and hidden while the window is narrow; neither it nor its
    // sidebar exists.
    EXPECT_TRUE(home->findChildren<DesktopSidebar*>().isEmpty()) << "no desktop layout while narrow";
    EXPECT_EQ(home->desktopLayout(), nullptr);

    auto* help = home->mobileLayout()->findChild<QToolButton*>("homeHelpButton");
    ASSERT_NE(help, nullptr);
    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_EQ(scope.routeNames(), QStringList({"/", "/help"}));
    auto* page = qobject_cast<PlaceholderScreen*>(scope.navigator().top());
    ASSERT_NE(page, nullptr);
    // The route is on the stack right after the click, but the page may become visible later, so
    // the back button is clicked only once the page is shown.
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    QTest::mouseClick(page->findChild<QAbstractButton*>("placeholderBack"), Qt::LeftButton);
    EXPECT_EQ(scope.routeNames(), QStringList({"/"}));
    EXPECT_EQ(homeOf(scope), home) << "the same home, under the closed page";
}

// The labels inside a tile are named after it, with Title or Subtitle appended. Expected texts
// come from the scope's own translations, so the test checks that the right keys are used and not
// a particular wording.
TEST(HomeScreenTest, TheMobileVerifierShortcutsOpenTheirPagesAboveTheHome) {
    struct Case {
        QString tile;
        const char* titleKey;
        const char* subtitleKey;
        QString route;
    } cases[] = {
        {QStringLiteral("homeMobileUniversalVerifierShortcut"),
         "ui.home_mobile_layout.verificateur_universel",
         "ui.home_mobile_layout.verifiez_et_recuperez_vos_preuves", QStringLiteral("/audit")},
        {QStringLiteral("homeMobileHashVerifierShortcut"), "hash_verifier.title", "hash_verifier.subtitle",
         QStringLiteral("/hash-verifier")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile.toStdString());
        HomeScope scope(QStringLiteral("camille@example.org"));
        scope.show({600, 720});
        HomeScreen* home = homeOf(scope);
        ASSERT_NE(home, nullptr);
        auto* shortcut = home->mobileLayout()->findChild<fw::TappableCard*>(c.tile);
        ASSERT_NE(shortcut, nullptr);
        EXPECT_TRUE(shortcut->isVisible());
        EXPECT_EQ(shortcut->findChild<QLabel*>(c.tile + QStringLiteral("Title"))->text(),
                  scope.localisation.tr(c.titleKey));
        EXPECT_EQ(shortcut->findChild<QLabel*>(c.tile + QStringLiteral("Subtitle"))->text(),
                  scope.localisation.tr(c.subtitleKey));
        QTest::mouseClick(shortcut, Qt::LeftButton);
        EXPECT_EQ(scope.routeNames(), QStringList({"/", c.route}));
        // The page the module gives for the destination, here the scope's placeholder.
        EXPECT_NE(qobject_cast<PlaceholderScreen*>(scope.navigator().top()), nullptr);
    }
}

TEST(HomeScreenTest, TheWideHomesWebCaptureCardOpensTheHubAboveTheHome) {
    // The counter is declared before the scope because the hub builder keeps a reference to it,
    // and the scope that holds the builder must go first.
    int hubs = 0;
    // The empty second argument leaves the home without start tasks; the third builds the hub
    // page.
    HomeScope scope(QStringLiteral("camille@example.org"), {}, [&hubs] {
        ++hubs;
        auto* hub = new QLabel(QStringLiteral("hub"));
        hub->setObjectName(QStringLiteral("standInHub"));
        return hub;
    });
    scope.show({1280, 720});
    HomeScreen* home = homeOf(scope);
    ASSERT_NE(home, nullptr);
    auto* card = home->desktopLayout()->findChild<fw::TappableCard*>(QStringLiteral("homeWebCaptureCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    for (const auto& [part, key] : std::vector<std::pair<QString, const char*>>{
             {QStringLiteral("Title"), "ui.home_desktop_layout.constat_web"},
             {QStringLiteral("Badge"), "ui.home_desktop_layout.nf_z67_147"},
             {QStringLiteral("Text"), "ui.home_desktop_layout.attestation_internet_certifiee_captures"}}) {
        SCOPED_TRACE(part.toStdString());
        EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("homeWebCaptureCard") + part)->text(),
                  scope.localisation.tr(key));
    }
    quorvantis::testing::saveScreenshot(*scope.root, QStringLiteral("home_desktop_web_capture_card"),
                                        {1280, 720});
    QTest::mouseClick(card, Qt::LeftButton);
    // This route has no leading slash, unlike /help or /audit.
    EXPECT_EQ(scope.routeNames(), QStringList({"/", "webConstatHub"}));
    // One call in total: the hub is not built once for the card and again for the click.
    EXPECT_EQ(hubs, 1);
    EXPECT_EQ(scope.navigator().top()->objectName(), QStringLiteral("standInHub"));
}

TEST(HomeScreenTest, WithoutAHubTheWideHomeHasNoWebCaptureCard) {
    HomeScope scope(QStringLiteral("camille@example.org"));
    scope.show({1280, 720});
    HomeScreen* home = homeOf(scope);
    ASSERT_NE(home, nullptr);
    // The scope's default hub is empty, and then the card is left out altogether, not shown
    // disabled.
    EXPECT_EQ(home->desktopLayout()->findChild<QWidget*>(QStringLiteral("homeWebCaptureCard")), nullptr);
}

TEST(HomeScreenTest, TheLanguageMenuSwitchesTheInterfaceAndRebuildsTheHome) {
    HomeScope scope(QStringLiteral("camille@example.org"));
    scope.show({600, 720});
    // Switching the language replaces the home, so the old one is held in a QPointer, which turns
    // null if the widget is deleted.
    const QPointer<HomeScreen> home = homeOf(scope);
    QToolButton* button = home->mobileLayout()->languageButton();
    EXPECT_EQ(button->text(), QStringLiteral("Français"));
    QMenu* menu = button->menu();
    ASSERT_NE(menu, nullptr);
    QStringList codes;
    for (QAction* action : menu->actions()) {
        // Cutting the prefix off the object name leaves the language code, so homeLanguage_fr
        // gives fr. The list of codes checked below also fixes the order of the menu.
        codes << action->objectName().mid(QStringLiteral("homeLanguage_").size());
        EXPECT_EQ(action->isChecked(), action->objectName() == "homeLanguage_fr")
            << action->objectName().toStdString();
    }
    EXPECT_EQ(codes, QStringList({"fr", "en", "zh", "hi", "es", "ar", "bn", "ru", "pt", "ur"}));

    menu->findChild<QAction*>("homeLanguage_ar")->trigger();
    // The null check is needed beside the comparison: once the old home is deleted its pointer is
    // null too, and a moment with no home at all must not count as a new one.
    ASSERT_TRUE(waitUntil([&] { return homeOf(scope) != nullptr && homeOf(scope) != home.data(); }));
    EXPECT_EQ(scope.localisation.language(), "ar");
    EXPECT_EQ(scope.root->layoutDirection(), Qt::RightToLeft);
    HomeScreen* rebuilt = homeOf(scope);
    EXPECT_EQ(rebuilt->mobileLayout()->languageButton()->text(), QStringLiteral("العربية"));
    // The button has the same object name in the new home, but its accessible name must now be the
    // Arabic text.
    EXPECT_EQ(rebuilt->mobileLayout()->findChild<QToolButton*>("homeHelpButton")->accessibleName(),
              scope.localisation.tr("ui.home_mobile_layout.aide_et_support"));
}

TEST(HomeScreenTest, EachLayoutRunsTheStartTasksOnceAfterItsFirstFrame) {
    // Each run records its layout in a QPointer, so the list tells both which layout ran the tasks
    // and, by an entry turning null, that the layout was deleted later.
    std::vector<QPointer<QWidget>> runs;
    HomeScope scope(QStringLiteral("camille@example.org"), [&runs](QWidget& layout) {
        // The frame is there when the tasks start.
        EXPECT_TRUE(layout.isVisible());
        runs.emplace_back(&layout);
    });
    EXPECT_TRUE(runs.empty()) << "nothing before the first frame";
    scope.show({1280, 720});
    HomeScreen* home = homeOf(scope);
    ASSERT_TRUE(waitUntil([&] { return runs.size() == 1; }));
    EXPECT_EQ(runs[0].data(), home->desktopLayout());

    // More frames of the same layout run nothing more.
    home->desktopLayout()->repaint();
    // A width of 1300 is still wide, so the layout must stay the same one; the events are
    // processed so that a wrongly repeated run would be counted.
    scope.root->resize(1300, 740);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.size(), 1u);

    // Each crossing replaces the layout by a new one of the other kind, which runs them for itself; the
    // layout replaced is gone.
    scope.root->resize(600, 720);
    ASSERT_TRUE(waitUntil([&] { return runs.size() == 2; }));
    EXPECT_EQ(runs[1].data(), home->mobileLayout());
    // The old layout may outlive the change for a moment, so its deletion is waited for and not
    // checked at once.
    ASSERT_TRUE(waitUntil([&] { return runs[0].isNull(); }));
    scope.root->resize(1280, 720);
    ASSERT_TRUE(waitUntil([&] { return runs.size() == 3; }));
    // Returning to the wide size does not bring the first layout back: that one is already
    // deleted, and this third run belongs to a new widget. The home around the layouts has stayed
    // the same throughout.
    EXPECT_EQ(runs[2].data(), home->desktopLayout());
    ASSERT_TRUE(waitUntil([&] { return runs[1].isNull(); }));
    home->desktopLayout()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.size(), 3u);

    // A new home is a new run.
    scope.navigator().replace(new HomeScreen(*scope.container), QStringLiteral("/home"));
    ASSERT_TRUE(waitUntil([&] { return runs.size() == 4; }));
    // The home is looked up again because replace took the earlier one off the stack, so the old
    // pointer must no longer be used.
    EXPECT_EQ(runs[3].data(), homeOf(scope)->desktopLayout());
}

TEST(HomeScreenTest, AHomeRemovedBeforeItsFirstFrameRunsNothing) {
    int runs = 0;
    HomeScope scope(QStringLiteral("camille@example.org"), [&runs](QWidget&) { ++runs; });
    scope.show({1280, 720});
    // The run of the home at / is waited for first. From here the count stands at 1, and any
    // increase could only come from the second home.
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }));
    const QPointer<HomeScreen> home = new HomeScreen(*scope.container);
    scope.navigator().push(home, QStringLiteral("/home"));
    // Painted, then removed before the event loop gets to the tasks; they come next, with the home not
    // yet deleted.
    home->repaint();
    scope.navigator().pop();
    QCoreApplication::processEvents();
    // A home off the navigator's stack counts as unmounted even while its object still exists, so
    // a null check alone would not be enough to hold its tasks back.
    EXPECT_FALSE(fw::MountedGuard(home.data()).mounted());
    EXPECT_EQ(runs, 1);
}

} // namespace QV_UNIT_ID
} // namespace

namespace {
namespace QV_UNIT_ID {

TEST(HomeCockpitLanguageMenu, ListsTheTenLabelsWithTheirFlagsInEntriesOf48Pixels) {
    HomeScope scope(QStringLiteral("camille@example.org"));
    scope.show({600, 720});
    const QPointer<HomeScreen> home = homeOf(scope);
    QMenu* menu = home->mobileLayout()->languageButton()->menu();
    const QStringList labels = {"Français 🇫🇷", "English 🇺🇸", "中文 🇨🇳",    "हिन्दी 🇮🇳",     "Español 🇪🇸",
                                "العربية 🇸🇦",  "বাংলা 🇧🇩",   "Русский 🇷🇺", "Português 🇵🇹", "اردو 🇵🇰"};
    QStringList shown;
    // popup returns at once, where exec would block the test until the menu closed. The menu has
    // to be on screen before the entry heights are measured.
    menu->popup(home->mobileLayout()->languageButton()->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    for (QAction* action : menu->actions()) {
        shown << action->text();
        EXPECT_EQ(menu->actionGeometry(action).height(), 48) << action->text().toStdString();
    }
    EXPECT_EQ(shown, labels);
    quorvantis::testing::saveScreenshot(*menu, QStringLiteral("home_language_menu"));
    menu->hide();

    // The current language: nothing changes, the home stays.
    menu->findChild<QAction*>("homeLanguage_fr")->trigger();
    // A real language change replaces the home only after events have been handled, so they are
    // processed here first; otherwise the check for the same home would pass too early.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(scope.localisation.language(), "fr");
    EXPECT_EQ(homeOf(scope), home.data());
}

TEST(HomeCockpitAdministrator, OnlyTheExactAddressGetsTheNarrowHomesAdministrationSection) {
    const QString administrator = QString::fromLatin1(fw::settings::kAdministratorEmail);
    // Case and spaces both count: capitals or a leading space make the address an ordinary one.
    // The address is still shown exactly as given, space included, and its label is hidden only
    // when there is none.
    struct Case {
        const char* name;
        QString email;
        bool administration;
        bool emailShown;
    } cases[] = {
        {"the administrator", administrator, true, true},
        {"in other letter case", administrator.toUpper(), false, true},
        {"with a space around", QStringLiteral(" ") + administrator, false, true},
        {"another user", QStringLiteral("camille@example.org"), false, true},
        {"no address", QString(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeScope scope(c.email);
        scope.show({600, 720});
        HomeMobileLayout* mobile = homeOf(scope)->mobileLayout();
        ASSERT_NE(mobile, nullptr);
        auto* section = mobile->findChild<QWidget*>("homeMobileAdministration");
        ASSERT_NE(section, nullptr);
        // The section exists for every user and is only hidden, unlike the sidebar's item 7.
        // isVisibleTo asks whether it would show if the layout did, so the answer does not depend
        // on the window.
        EXPECT_EQ(section->isVisibleTo(mobile), c.administration);
        auto* email = mobile->findChild<QLabel*>("homeMobileEmail");
        EXPECT_EQ(email->isVisibleTo(mobile), c.emailShown);
        EXPECT_EQ(email->text(), c.email);
        // The wide home's sidebar applies the same test.
        scope.root->resize(1280, 720);
        // The resize replaces the narrow layout, so the mobile pointer is not used after this
        // point and the wide layout is awaited before its sidebar is read.
        ASSERT_TRUE(waitUntil([&] { return homeOf(scope)->desktopLayout() != nullptr; }));
        EXPECT_EQ(homeOf(scope)->desktopLayout()->sidebar()->isAdmin(), c.administration);
    }
}

TEST(HomeCockpitUserStates, EachHomeSaysWhenNobodyIsSignedIn) {
    HomeScope scope(std::nullopt);
    // One scope serves both sizes: the second pass narrows the open window, so the message must
    // also appear in a layout built after the first one.
    for (const QSize size : {QSize(1280, 720), QSize(600, 720)}) {
        SCOPED_TRACE(size.width());
        scope.show(size);
        // The two layouts are different classes, so one branch is cast to QWidget to give the
        // expression a single type. Of the two widths, 1280 is above 1024 and picks the wide
        // layout, 600 the narrow one.
        QWidget* layout = size.width() >= 1024 ? static_cast<QWidget*>(homeOf(scope)->desktopLayout())
                                               : homeOf(scope)->mobileLayout();
        ASSERT_NE(layout, nullptr);
        // The user arrives through a stream, so the layout can exist before it knows that nobody
        // is signed in; the message is waited for.
        ASSERT_TRUE(waitUntil([&] { return layout->findChild<QLabel*>("homeUserMessage")->isVisible(); }));
        EXPECT_EQ(layout->findChild<QLabel*>("homeUserMessage")->text(),
                  scope.localisation.tr("home.not_logged_in"));
        // Without a user even the wide home has no sidebar, whereas a user without an address
        // still gets one.
        EXPECT_TRUE(layout->findChildren<DesktopSidebar*>().isEmpty());
    }
}

} // namespace QV_UNIT_ID
} // namespace
