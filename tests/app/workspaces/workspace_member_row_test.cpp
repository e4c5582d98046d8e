/*
 * Checks a single member row on its own, outside any list: the name, e-mail, avatar letter and
 * role it shows, and the controls its constructor arguments bring. The fixture prepares
 * translations and makes members, from which the tests build rows. They read them back through
 * accessors, through children found by object name, or through the grabbed pixels. Where layout
 * matters, the row is first resized, shown and given a turn of the event loop. The last test saves
 * a picture and compares nothing itself.
 */
#include "../../support/screenshot.h"
#include "localisation/localisation.h"
#include "theme/palette.h"
#include "workspaces/models/workspace_member.h"
#include "workspaces/widgets/workspace_member_row.h"
#include "workspaces/widgets/workspace_role_badge.h"
#include "workspaces/widgets/workspace_role_menu_button.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace ws = quorvantis::workspaces;
namespace fw = quorvantis::framework;

namespace {
namespace QV_UNIT_ID {

class WorkspaceMemberRowTest : public ::testing::Test {
protected:
    fw::Localisation texts{QStringLiteral(QV_SOURCE_DIR "/assets/translations"), QString()};
    // Runs before each test, so rows are built with initialised texts, and the tool tip check
    // looks its text up in the same object as the row was given.
    void SetUp() override { texts.initialise(); }

    // An absent display name and an empty one are different cases, hence the optional: the row
    // falls back to the e-mail for the first alone.
    static ws::WorkspaceMember member(std::optional<QString> displayName,
                                      QString email = QStringLiteral("bea@example.org"),
                                      ws::WorkspaceRole role = ws::WorkspaceRole::member) {
        ws::WorkspaceMember made;
        made.uid = QStringLiteral("uid-b");
        made.email = std::move(email);
        made.displayName = std::move(displayName);
        made.role = role;
        return made;
    }
    // Searches the row's children at any depth and gives null when there is none, which the tests
    // read as "this part is not shown".
    template <typename T> static T* part(const QWidget& row, const char* name) {
        return row.findChild<T*>(QString::fromLatin1(name));
    }
};

using WorkspaceMemberRow = WorkspaceMemberRowTest;

TEST_F(WorkspaceMemberRow, NameLineAndAvatarLetterFollowTheDisplayNameOrTheEmail) {
    const struct {
        const char* name;
        std::optional<QString> displayName;
        QString email;
        QString firstLine;
        QString letter;
    } cases[] = {
        {"display name present", QStringLiteral("béatrice"), QStringLiteral("bea@example.org"),
         QStringLiteral("béatrice"), QStringLiteral("B")},
        {"display name empty", QString(), QStringLiteral("zoe@example.org"), QString(), QStringLiteral("Z")},
        {"display name absent", std::nullopt, QStringLiteral("zoe@example.org"),
         QStringLiteral("zoe@example.org"), QStringLiteral("Z")},
        {"neither name nor e-mail", std::nullopt, QString(), QString(), QStringLiteral("?")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ws::WorkspaceMember shownMember = member(row.displayName, row.email);
        // The two flags are isMe and canRevoke, the null is the revoke callback. With no role
        // callback given, the row shows a badge instead of a menu.
        ws::WorkspaceMemberRow shown(texts, shownMember, false, false, nullptr);
        // Wide enough for these names: shownName gives the text as displayed, which is cut in a
        // narrow row.
        shown.resize(600, 60);
        shown.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.shownName(), row.firstLine);
        EXPECT_EQ(ws::WorkspaceMemberRow::avatarLetter(shownMember), row.letter);
        EXPECT_EQ(shown.shownEmail(), row.email);
    }
}

// The stored text goes through the role parser, which turns "SUPERVISOR" into viewer, so the badge
// takes both the text and the colour of a viewer.
TEST_F(WorkspaceMemberRow, AnUnknownStoredRoleShowsAsAGreyViewer) {
    const ws::WorkspaceMember stored = member(QStringLiteral("Eve"), QStringLiteral("eve@example.org"),
                                              ws::workspaceRoleFromString(QStringLiteral("SUPERVISOR")));
    ws::WorkspaceMemberRow shown(texts, stored, false, false, nullptr);
    auto* badge = part<QLabel>(shown, "workspaceRoleBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), QStringLiteral("VIEWER"));
    EXPECT_EQ(badge->palette().color(QPalette::WindowText), fw::Palette::workspaceViewerGrey);
}

// Goes through the eight combinations of three independent choices. isMe brings the chip,
// canRevoke the revoke button, and a role callback replaces the badge with the menu button, so a
// row has one of these two and not both.
TEST_F(WorkspaceMemberRow, TheFlagsDecideTheChipTheMenuAndTheRevokeButton) {
    for (const bool isMe : {false, true}) {
        for (const bool canRevoke : {false, true}) {
            for (const bool withMenu : {false, true}) {
                SCOPED_TRACE(QStringLiteral("me %1, revocable %2, menu %3")
                                 .arg(isMe)
                                 .arg(canRevoke)
                                 .arg(withMenu)
                                 .toStdString());
                int revoked = 0;
                std::vector<ws::WorkspaceRole> chosen;
                // Left null, this asks the row for a plain badge.
                ws::WorkspaceMemberRow::OnRole onRole = nullptr;
                if (withMenu) {
                    onRole = [&](ws::WorkspaceRole role) {
                        chosen.push_back(role);
                    };
                }
                // The callbacks write to revoked and chosen by reference. Both are declared before
                // the row, so they outlive it.
                ws::WorkspaceMemberRow shown(
                    texts, member(QStringLiteral("Béa")), isMe, canRevoke, [&] { ++revoked; }, onRole);
                EXPECT_EQ(part<QLabel>(shown, "workspaceMemberMe") != nullptr, isMe);
                // The member list gives every row this height.
                EXPECT_EQ(shown.sizeHint().height(), ws::WorkspaceMemberRow::kHeight);
                auto* revoke = part<QToolButton>(shown, "workspaceMemberRevoke");
                // ASSERT, unlike the chip's check, because the button is used below when it is
                // expected.
                ASSERT_EQ(revoke != nullptr, canRevoke);
                if (revoke != nullptr) {
                    EXPECT_EQ(revoke->toolTip(), texts.tr("ui.workspace_admin_screen.revoquer"));
                    // click() emits its signal before it returns, so the count can be read at
                    // once.
                    revoke->click();
                    EXPECT_EQ(revoked, 1);
                }
                auto* button = part<ws::WorkspaceRoleMenuButton>(shown, "workspaceMemberRoleMenu");
                ASSERT_EQ(button != nullptr, withMenu);
                EXPECT_EQ(part<QLabel>(shown, "workspaceRoleBadge") != nullptr, !withMenu);
                if (button == nullptr) {
                    continue;
                }
                EXPECT_LE(button->maximumWidth(), ws::WorkspaceMemberRow::kRoleMenuMaxWidth);
                // Made on the first press only.
                EXPECT_EQ(button->menu(), nullptr);
                // roleMenu() makes the menu and sets it on the button, so the check that there is
                // none yet has to come before this call.
                QMenu* menu = button->roleMenu();
                EXPECT_EQ(button->menu(), menu);
                QStringList entries;
                for (QAction* action : menu->actions()) {
                    entries.append(action->text());
                }
                // Owner is not among the choices. The order matters too, as the lines below pick
                // entries by position: 0 is admin, 1 is member.
                EXPECT_EQ(entries, (QStringList{"ADMIN", "MEMBER", "VIEWER"}));
                // The menu opens on the member's role.
                EXPECT_TRUE(menu->actions().at(1)->isChecked());
                // The role already held is passed on like any other.
                menu->actions().at(1)->trigger();
                // The second choice, after the member entry, so chosen must hold member and then
                // admin, in the order of the triggers.
                menu->actions().at(0)->trigger();
                EXPECT_EQ(chosen, (std::vector<ws::WorkspaceRole>{ws::WorkspaceRole::member,
                                                                  ws::WorkspaceRole::admin}));
            }
        }
    }
}

// The chip takes room beside the name, so the row is built with isMe set. At 600 pixels the
// 26-character name must appear whole; at 220 it must be shortened, yet not to nothing.
TEST_F(WorkspaceMemberRow, TheNameIsReadInFullBesideItsChipAndCutWhenTheRowIsNarrow) {
    const QString name = QStringLiteral("Béatrice Lemoine-Castellane");
    const struct {
        const char* width;
        int pixels;
        bool whole;
    } cases[] = {{"wide", 600, true}, {"narrow", 220, false}};
    for (const auto& shown : cases) {
        SCOPED_TRACE(shown.width);
        ws::WorkspaceMemberRow row(texts, member(name), true, false, nullptr);
        row.resize(shown.pixels, 60);
        row.show();
        QCoreApplication::processEvents();
        const QRect line = row.nameRect();
        const auto* me = part<QLabel>(row, "workspaceMemberMe");
        ASSERT_NE(me, nullptr);
        EXPECT_GT(line.width(), 0);
        // Compares two truth values, so the narrow case also fails if the name is not cut.
        EXPECT_EQ(row.shownName() == name, shown.whole) << row.shownName().toStdString();
        EXPECT_FALSE(row.shownName().isEmpty());
        // The chip follows the name and stays inside the row.
        EXPECT_GE(me->geometry().left(), line.right());
        // The chip's right edge is mapped into the row's own coordinates, since its parent may be
        // a widget inside the row.
        EXPECT_LE(me->mapTo(&row, QPoint(me->width(), 0)).x(), row.width());
    }
}

// Both lines start on the reading direction's side, a Latin e-mail in a right-to-left page too.
TEST_F(WorkspaceMemberRow, BothLinesStartOnTheReadingSide) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        ws::WorkspaceMemberRow row(texts, member(QStringLiteral("Béa")), false, false, nullptr);
        row.setLayoutDirection(direction);
        row.resize(600, ws::WorkspaceMemberRow::kHeight);
        row.show();
        QCoreApplication::processEvents();
        const QImage shown = row.grab().toImage();
        // Between the avatar and the badge, whichever side each is on: the two lines alone.
        int left = row.width();
        // left starts at the row's width and right at 0, so if no dark pixel is found the
        // ASSERT_LT below fails instead of the sides being judged on nothing.
        int right = 0;
        // From the top of the name line to the bottom of the row, which takes in the e-mail line
        // as well.
        for (int y = row.nameRect().top(); y < row.height(); ++y) {
            // Columns 100 to 499 of 600 leave the same margin on both sides, so one range serves
            // both directions.
            for (int x = 100; x < 500; ++x) {
                // Pixels darker than grey 200 count as text, lighter ones as background.
                if (qGray(shown.pixel(x, y)) < 200) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_LT(left, right);
        if (direction == Qt::RightToLeft) {
            // The leftmost dark pixel must lie beyond x = 300, so both lines keep wholly to the
            // right half, the Latin e-mail included.
            EXPECT_GT(left, row.width() / 2);
        } else {
            EXPECT_LT(right, row.width() / 2);
        }
    }
}

TEST_F(WorkspaceMemberRow, Screenshot) {
    QWidget page;
    page.setStyleSheet(QStringLiteral("background: white;"));
    auto* column = new QVBoxLayout(&page);
    const ws::WorkspaceRole roles[] = {ws::WorkspaceRole::owner, ws::WorkspaceRole::admin,
                                       ws::WorkspaceRole::member, ws::WorkspaceRole::viewer};
    for (const ws::WorkspaceRole role : roles) {
        // The long name makes the cut visible in the picture, and the role's badge text at its end
        // differs from row to row.
        ws::WorkspaceMember shown = member(QStringLiteral("Membre au nom assez long pour être coupé ") +
                                               ws::WorkspaceRoleBadge::badgeText(role),
                                           QStringLiteral("membre@example.org"), role);
        // The owner's row gets the chip and a plain badge, the other three a role menu and a
        // revoke button, so one picture holds both kinds.
        const bool manageable = role != ws::WorkspaceRole::owner;
        // The layout is set on the page, so adding a row makes the page its parent, which deletes
        // it when the page goes out of scope.
        column->addWidget(new ws::WorkspaceMemberRow(
            texts, shown, role == ws::WorkspaceRole::owner, manageable, [] {},
            manageable ? ws::WorkspaceMemberRow::OnRole([](ws::WorkspaceRole) {}) : nullptr));
    }
    page.show();
    quorvantis::testing::saveScreenshot(page, QStringLiteral("workspace_member_rows"), QSize(600, 280));
}

} // namespace QV_UNIT_ID
} // namespace
