#include "workspaces/widgets/workspace_member_row.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/elided_label.h"
#include "workspaces/widgets/workspace_glyph.h"
#include "workspaces/widgets/workspace_role_badge.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::workspaces {

using framework::Palette;
using framework::TextStyles;

namespace {

constexpr int kAvatarSide = 40;

QLabel* avatarOf(const WorkspaceMember& member) {
    const QColor colour = WorkspaceRoleBadge::roleColour(member.role);
    auto* avatar = new QLabel(WorkspaceMemberRow::avatarLetter(member));
    avatar->setObjectName(QStringLiteral("workspaceMemberAvatar"));
    avatar->setTextFormat(Qt::PlainText);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(kAvatarSide, kAvatarSide);
    QFont font = TextStyles::body();
    font.setWeight(QFont::Bold);
    avatar->setFont(font);
    avatar->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px;")
                              .arg(colour.name(), Palette::tint(colour, 0.15f).name(QColor::HexArgb))
                              .arg(kAvatarSide / 2));
    return avatar;
}

// The text colour through the palette: a style sheet per label is parsed once per row, which a list of
// hundreds of members pays in full before its first frame.
void colourText(QWidget* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

WorkspaceMemberRow::WorkspaceMemberRow(const framework::Localisation& texts, const WorkspaceMember& member,
                                       bool isMe, bool canRevoke, OnRevoke onRevoke, OnRole onRole,
                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("workspaceMemberRow_") + member.uid);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(12);
    row->addWidget(avatarOf(member), 0, Qt::AlignVCenter);

    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    auto* firstLine = new QHBoxLayout();
    firstLine->setSpacing(8);
    auto* name = new framework::ElidedLabel(nameLine(member));
    name->setObjectName(QStringLiteral("workspaceMemberName"));
    QFont nameFont = TextStyles::body();
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    colourText(name, Palette::ink);
    // The label takes any width (it elides), so it is given the room first, up to its whole text: the chip
    // then sits right after the name, and a long name is cut before the chip is pushed out.
    name->setMaximumWidth(QFontMetrics(nameFont).horizontalAdvance(name->fullText()) + 2);
    firstLine->addWidget(name, 1);
    if (isMe) {
        auto* me = new QLabel(texts.tr("ui.workspace_admin_screen.moi"));
        me->setObjectName(QStringLiteral("workspaceMemberMe"));
        me->setTextFormat(Qt::PlainText);
        me->setFont(TextStyles::caption());
        me->setStyleSheet(
            QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 1px 6px;")
                .arg(Palette::gold.name(), Palette::tint(Palette::gold, 0.15f).name(QColor::HexArgb)));
        firstLine->addWidget(me, 0, Qt::AlignVCenter);
    }
    firstLine->addStretch(0);
    names->addLayout(firstLine);
    auto* email = new framework::ElidedLabel(member.email);
    email->setObjectName(QStringLiteral("workspaceMemberEmail"));
    email->setFont(TextStyles::caption());
    colourText(email, Palette::mutedText);
    names->addWidget(email);
    row->addLayout(names, 1);

    row->addWidget(roleControl(member, std::move(onRole)), 0, Qt::AlignVCenter);
    if (canRevoke) {
        auto* revoke = new QToolButton();
        revoke->setObjectName(QStringLiteral("workspaceMemberRevoke"));
        revoke->setAutoRaise(true);
        revoke->setCursor(Qt::PointingHandCursor);
        revoke->setIcon(workspaceGlyph(WorkspaceGlyph::revoke, Palette::workspaceDangerRed));
        revoke->setToolTip(texts.tr("ui.workspace_admin_screen.revoquer"));
        revoke->setAccessibleName(revoke->toolTip());
        connect(revoke, &QToolButton::clicked, this, [onRevoke = std::move(onRevoke)] {
            if (onRevoke) {
                onRevoke();
            }
        });
        row->addWidget(revoke, 0, Qt::AlignVCenter);
    }
}

QString WorkspaceMemberRow::avatarLetter(const WorkspaceMember& member) {
    const QString source =
        member.displayName && !member.displayName->isEmpty() ? *member.displayName : member.email;
    return source.isEmpty() ? QStringLiteral("?") : source.left(1).toUpper();
}

QString WorkspaceMemberRow::nameLine(const WorkspaceMember& member) {
    return member.displayName.value_or(member.email);
}

QWidget* WorkspaceMemberRow::roleControl(const WorkspaceMember& member, OnRole onRole) {
    if (!onRole) {
        return new WorkspaceRoleBadge(member.role);
    }
    const QColor colour = WorkspaceRoleBadge::roleColour(member.role);
    auto* button = new QToolButton();
    button->setObjectName(QStringLiteral("workspaceMemberRoleMenu"));
    button->setText(WorkspaceRoleBadge::badgeText(member.role) + QStringLiteral("  ▾"));
    button->setMaximumWidth(kRoleMenuMaxWidth);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = TextStyles::caption();
    font.setWeight(QFont::Bold);
    button->setFont(font);
    button->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; background: %2; border: none; border-radius: 6px; "
                       "padding: 3px 8px; } QToolButton::menu-indicator { image: none; width: 0; }")
            .arg(colour.name(), Palette::tint(colour, 0.12f).name(QColor::HexArgb)));
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("workspaceMemberRoles"));
    auto* group = new QActionGroup(menu);
    for (const WorkspaceRole role : {WorkspaceRole::admin, WorkspaceRole::member, WorkspaceRole::viewer}) {
        QAction* action = menu->addAction(WorkspaceRoleBadge::badgeText(role));
        action->setObjectName(QStringLiteral("workspaceRole_") + workspaceRoleToString(role));
        action->setCheckable(true);
        action->setChecked(role == member.role);
        group->addAction(action);
        // Triggered also for the role already held: the choice is passed on as it is.
        connect(action, &QAction::triggered, button, [onRole, role] { onRole(role); });
    }
    button->setMenu(menu);
    return button;
}

} // namespace quorvantis::workspaces

#include "moc_workspace_member_row.cpp"
