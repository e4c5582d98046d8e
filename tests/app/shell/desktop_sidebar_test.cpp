/*
 * Builds the real sidebar in a shown window and checks it through its object names: order and
 * spacing of the entries, the highlighted destination, the footer, and the reaction to mouse and
 * keyboard. Most tests go through the fixture's show(), which makes a new host and sidebar from an
 * index, an email and an administrator flag. Two others need no fixture: one calls the static
 * administrator check, the other puts a single navigation item in a plain window. Pointer movement
 * is simulated by sending enter and leave events straight to an item.
 */
#include "../../support/qt_printers.h"
#include "../../support/wait_until.h"
#include "localisation/localisation.h"
#include "settings/app_settings.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "shell/sidebar/sidebar_nav_item.h"
#include "theme/palette.h"
#include "widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace fw = quorvantis::framework;
using fw::Palette;
using quorvantis::shell::DesktopSidebar;
using quorvantis::shell::SidebarNavItem;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The colour is taken by value, so shared constants such as the palette's gold stay as they are.
QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// Colours compared as 8-bit channels, the precision they are drawn with; fully transparent is one colour.
::testing::AssertionResult sameColour(const QColor& actual, const QColor& expected) {
    // Qt::transparent is black with alpha 0, whereas a fade from white may end in white with alpha
    // 0. Their rgba values differ although both draw nothing, so the second condition accepts them
    // as equal.
    if (actual.rgba() == expected.rgba() || (actual.alpha() == 0 && expected.alpha() == 0)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual.name(QColor::HexArgb).toStdString() << " instead of "
                                         << expected.name(QColor::HexArgb).toStdString();
}

class DesktopSidebarTest : public ::testing::Test {
protected:
    // The translations have to be loaded before show() builds a sidebar, because the entries'
    // texts are compared with what tr() returns.
    void SetUp() override { localisation.initialise(); }

    // The sidebar on the leading side of a 1280 x 720 host.
    DesktopSidebar& show(int selectedIndex, const QString& email, bool isAdmin) {
        // Assigning a new host deletes the previous one together with its sidebar. A reference
        // returned by an earlier call must therefore not be used after the next one.
        host = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(host.get());
        row->setContentsMargins(0, 0, 0, 0);
        // The sidebar has no parent yet; adding it to the host's layout gives it one, and the host
        // then deletes it.
        auto* sidebar = new DesktopSidebar(localisation, selectedIndex, email, isAdmin);
        row->addWidget(sidebar);
        // The stretch takes the width left over, so the sidebar is not widened to fill the 1280
        // pixels.
        row->addStretch();
        host->resize(1280, 720);
        host->show();
        // Positions and sizes are read right after this call, so the window has to be laid out and
        // on screen first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        return *sidebar;
    }

    // Declared before the localisation, whose initialiser takes a path inside this folder. Using a
    // temporary folder also keeps a user's own settings file out of the test.
    QTemporaryDir settings;
    fw::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  settings.filePath(fw::Localisation::settingsFileName)};
    // Declared last and so destroyed first: the widgets go while the localisation they were given
    // still exists.
    std::unique_ptr<QWidget> host;
};

TEST_F(DesktopSidebarTest, ListsTheEntriesInTheTablesOrderWithTheAdministratorsSectionLast) {
    struct Case {
        bool isAdmin;
        QStringList entries;
    } cases[] = {
        {false,
         {"sidebarItem0", "sidebarItem1", "sidebarItem2", "sidebarItem3", "sidebarItem4", "sidebarItem5",
          "sidebarItem6", "sidebarItemReferral", "sidebarItemHelp"}},
        {true,
         {"sidebarItem0", "sidebarItem1", "sidebarItem2", "sidebarItem3", "sidebarItem4", "sidebarItem5",
          "sidebarItem6", "sidebarItemReferral", "sidebarItemHelp", "sidebarAdminSection", "sidebarItem7"}},
    };
    // In the order of the administrator's list, which begins with the user's nine entries. One
    // table thus serves both cases; the user's case stops after the ninth key.
    const QStringList keys{"ui.desktop_sidebar.cockpit",
                           "ui.desktop_sidebar.explorateur_zk",
                           "ui.desktop_sidebar.espaces_collaboratifs",
                           "ui.desktop_sidebar.verifier_blockchain",
                           "ui.desktop_sidebar.verificateur_de_hash",
                           "ui.desktop_sidebar.abonnement",
                           "ui.desktop_sidebar.coffre_fort_local",
                           "ui.desktop_sidebar.parrainage",
                           "ui.desktop_sidebar.aide_et_support",
                           "ui.desktop_sidebar.administrateur",
                           "ui.desktop_sidebar.zk_admin_dashboard"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isAdmin ? "administrator" : "user");
        DesktopSidebar& sidebar = show(0, QStringLiteral("camille@example.org"), c.isAdmin);
        EXPECT_EQ(sidebar.width(), DesktopSidebar::panelWidth);
        EXPECT_EQ(sidebar.height(), 720) << "the host's whole height";

        // Top to bottom, as laid out inside the list.
        QList<QWidget*> shown;
        // The search returns the widgets in the order of the object tree, which need not be the
        // order on screen. They are therefore sorted by y, which is relative to the parent and
        // comparable for entries inside the same one.
        for (auto* widget : sidebar.findChildren<QWidget*>()) {
            if (widget->objectName().startsWith("sidebarItem") ||
                widget->objectName() == "sidebarAdminSection") {
                shown << widget;
            }
        }
        std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        QStringList names;
        for (QWidget* widget : shown) {
            names << widget->objectName();
            // The administrator's section heading is a plain label and not a navigation item, so
            // its text is read through the other cast.
            const QString text = qobject_cast<SidebarNavItem*>(widget) != nullptr
                                     ? qobject_cast<SidebarNavItem*>(widget)->label()
                                     : qobject_cast<QLabel*>(widget)->text();
            // The name has just been appended, so the size less one is this entry's index: the
            // first entry has size 1 and uses keys[0].
            EXPECT_EQ(text, localisation.tr(keys[names.size() - 1])) << widget->objectName().toStdString();
        }
        EXPECT_EQ(names, c.entries);
        EXPECT_FALSE(sidebar.findChild<QScrollArea*>("sidebarList")->verticalScrollBar()->isVisible())
            << "every entry fits in the runner's default window";
        for (int i = 1; i < shown.size(); ++i) {
            // Measured from the bottom edge of the entry above to the top of this one. For
            // example, an entry at y 0 with height 40 followed by one at y 48 gives a gap of 8.
            const int gap = shown[i]->y() - (shown[i - 1]->y() + shown[i - 1]->height());
            // The wider gap belongs above the heading only; the administrator's entry below it is
            // again 8 away.
            const bool beforeSection = shown[i]->objectName() == "sidebarAdminSection";
            EXPECT_EQ(gap, beforeSection ? 24 : 8) << names[i].toStdString();
        }
    }
}

TEST_F(DesktopSidebarTest, HighlightsOnlyTheHostsDestination) {
    // The numbered entries run from 0 to 7. The values -1 and 8 name no entry, so in those two
    // rounds nothing may be highlighted.
    for (int selected = -1; selected <= 8; ++selected) {
        SCOPED_TRACE(selected);
        DesktopSidebar& sidebar = show(selected, QStringLiteral("camille@example.org"), true);
        const auto items = sidebar.findChildren<SidebarNavItem*>();
        // Eight numbered entries plus referral and help. The section heading is not a navigation
        // item and is not counted.
        ASSERT_EQ(items.size(), 10);
        for (SidebarNavItem* item : items) {
            SCOPED_TRACE(item->objectName().toStdString());
            // For 3 this gives "sidebarItem3" and for -1 "sidebarItem-1", which matches nothing.
            // The referral and help entries carry no number, so no index in this loop selects
            // them.
            const bool expected = item->objectName() == QStringLiteral("sidebarItem%1").arg(selected);
            EXPECT_EQ(item->selected(), expected);
            EXPECT_TRUE(sameColour(item->iconColour(), expected ? Palette::gold : QColor(0x88, 0x88, 0x88)));
            EXPECT_TRUE(sameColour(item->labelColour(), expected ? Qt::white : QColor(0xAA, 0xAA, 0xAA)));
            EXPECT_EQ(item->font().weight(), expected ? QFont::Bold : QFont::Medium);
            EXPECT_EQ(item->font().pixelSize(), 14);
            EXPECT_TRUE(
                sameColour(item->background(), expected ? withAlpha(Palette::gold, 0.08) : Qt::transparent));
            EXPECT_TRUE(
                sameColour(item->border(), expected ? withAlpha(Palette::gold, 0.15) : Qt::transparent));
        }
    }
}

TEST_F(DesktopSidebarTest, TheFooterShowsTheAvatarLetterAndTheEmail) {
    const QString longEmail = QStringLiteral("a.very.long.address.for.a.footer@subdomain.example.org");
    // The rows cover the fallback letter "U" for an empty email, upper-casing beyond ASCII (é
    // becomes É), a first character without a case, and an address too long for the panel.
    struct Case {
        QString email;
        QString letter;
        bool cut;
    } cases[] = {
        {"", "U", false},
        {"camille@example.org", "C", false},
        {"élodie@example.org", "É", false},
        {"7seas@example.org", "7", false},
        {longEmail, "A", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email.toStdString());
        // The letter is checked twice: as computed by the static function, and as shown by the
        // avatar of a sidebar built with the same email.
        EXPECT_EQ(DesktopSidebar::avatarLetter(c.email), c.letter);
        DesktopSidebar& sidebar = show(0, c.email, false);
        EXPECT_EQ(sidebar.findChild<QLabel*>("sidebarAvatar")->text(), c.letter);
        auto* email = sidebar.findChild<fw::ElidedLabel*>("sidebarUserEmail");
        EXPECT_EQ(email->fullText(), c.email);
        // The label keeps the whole address in fullText() while text() holds what is displayed. A
        // cut address has to end with the ellipsis character and fit the label's content width;
        // the others are displayed unchanged.
        if (c.cut) {
            EXPECT_TRUE(email->text().endsWith(QChar(0x2026))) << email->text().toStdString();
            EXPECT_LE(email->fontMetrics().horizontalAdvance(email->text()), email->contentsRect().width());
        } else {
            EXPECT_EQ(email->text(), c.email);
        }
        // The right edge is the x of the last pixel column, numbered from 0, so it must stay
        // strictly below the panel's width.
        EXPECT_LT(email->mapTo(&sidebar, email->rect().topRight()).x(), sidebar.width())
            << "inside the panel";
    }
}

TEST(DesktopSidebarAdministrator, IsTheConfiguredAddressExactly) {
    // Read from the settings constant, so the rows are derived from the configured address and
    // follow it when it changes.
    const QString administrator = QString::fromLatin1(fw::settings::kAdministratorEmail);
    struct Case {
        QString email;
        bool admin;
    } cases[] = {
        {administrator, true},
        {administrator.toUpper(), false},
        {administrator.left(1).toUpper() + administrator.mid(1), false},
        {" " + administrator, false},
        {administrator + " ", false},
        {"", false},
        {"camille@example.org", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopSidebar::isAdministrator(c.email), c.admin) << c.email.toStdString();
    }
}

// The pointer's entering and leaving, as the window system reports them.
void enter(QWidget* widget) {
    // The event takes the same point three times, relative to the widget, to its window and to the
    // screen. Sending it is synchronous, so the hover state can be checked on the next line.
    QEnterEvent event(widget->rect().center(), widget->mapTo(widget->window(), widget->rect().center()),
                      widget->mapToGlobal(widget->rect().center()));
    QCoreApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

TEST_F(DesktopSidebarTest, AnItemLightensUnderTheMouseOver150MsWithThePointingHand) {
    DesktopSidebar& sidebar = show(0, QStringLiteral("camille@example.org"), false);
    auto* item = sidebar.findChild<SidebarNavItem*>("sidebarItem2");
    auto* selected = sidebar.findChild<SidebarNavItem*>("sidebarItem0");
    EXPECT_EQ(item->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(item->animation().duration(), 150);
    // The real pointer may happen to lie over the window when it appears. Both items are sent a
    // leave event so that the test starts from a known state.
    leave(item);
    leave(selected);
    ASSERT_FALSE(item->hovered());

    enter(item);
    EXPECT_TRUE(item->hovered());
    EXPECT_EQ(item->animation().state(), QAbstractAnimation::Running);
    // The target is set as soon as the fade starts, while the background itself is compared only
    // after the animation has stopped.
    EXPECT_TRUE(sameColour(item->targetBackground(), withAlpha(Qt::white, 0.04)));
    ASSERT_TRUE(waitUntil([&] { return item->animation().state() == QAbstractAnimation::Stopped; }));
    EXPECT_TRUE(sameColour(item->background(), withAlpha(Qt::white, 0.04)));
    EXPECT_TRUE(sameColour(item->border(), Qt::transparent)) << "no visible border";

    // Onto the selected item: the first one clears, the selected one keeps its gold.
    leave(item);
    enter(selected);
    EXPECT_FALSE(item->hovered());
    EXPECT_TRUE(selected->hovered());
    // Both items may be fading at this point, one out and one in, so the final colours are read
    // once both animations have stopped.
    ASSERT_TRUE(waitUntil([&] {
        return item->animation().state() == QAbstractAnimation::Stopped &&
               selected->animation().state() == QAbstractAnimation::Stopped;
    }));
    EXPECT_TRUE(sameColour(item->background(), Qt::transparent));
    EXPECT_TRUE(sameColour(selected->background(), withAlpha(Palette::gold, 0.08)));
    EXPECT_TRUE(sameColour(selected->border(), withAlpha(Palette::gold, 0.15)));
}

TEST(SidebarNavItemTest, AClickOrSpaceRunsOnTap) {
    int taps = 0;
    // The item is handed to this window through its layout, so the window deletes it and the test
    // does not.
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    auto* item = new SidebarNavItem(quorvantis::shell::SidebarGlyph::billing, QStringLiteral("Abonnement"),
                                    false, [&taps] { ++taps; });
    layout->addWidget(item);
    host.resize(280, 60);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTest::mouseClick(item, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(item->focusPolicy(), Qt::TabFocus) << "a click does not take the focus";
    // The click has left the focus elsewhere, so the item is given it explicitly, as the Tab key
    // would, before the space key is sent.
    item->setFocus(Qt::TabFocusReason);
    QTest::keyClick(item, Qt::Key_Space);
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(item->accessibleName(), "Abonnement");
}

} // namespace QV_UNIT_ID
} // namespace
