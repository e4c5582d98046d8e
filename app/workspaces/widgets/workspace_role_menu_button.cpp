/*
 * Shows a member's role as a badge-like button and offers other roles in a menu built on demand. A
 * mouse or key press first calls roleMenu, which builds and attaches the menu once, and then
 * passes the event to QToolButton, which opens it. A choice goes to the onRole callback and leaves
 * m_role and the drawn text as they were, so showing a new role in its colour takes a new button.
 */
#include "workspaces/widgets/workspace_role_menu_button.h"

#include "theme/palette.h"
#include "theme/text_styles.h"
#include "workspaces/widgets/workspace_role_badge.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace quorvantis::workspaces {

namespace {

constexpr int kRoleMenuPaddingX = 8;
constexpr int kRoleMenuPaddingY = 3;

} // namespace

WorkspaceRoleMenuButton::WorkspaceRoleMenuButton(WorkspaceRole role, OnRole onRole, QWidget* parent)
    : QToolButton(parent)
    , m_role(role)
    , m_onRole(std::move(onRole)) {
    setObjectName(QStringLiteral("workspaceMemberRoleMenu"));
    setText(WorkspaceRoleBadge::badgeText(role) + QStringLiteral("  ▾"));
    setAccessibleName(WorkspaceRoleBadge::badgeText(role));
    setMaximumWidth(kMaxWidth);
    setPopupMode(QToolButton::InstantPopup);
    setCursor(Qt::PointingHandCursor);
    QFont font = framework::TextStyles::caption();
    font.setWeight(QFont::Bold);
    setFont(font);
}

QMenu* WorkspaceRoleMenuButton::roleMenu() {
    if (menu() != nullptr) {
        return menu();
    }
    auto* roles = new QMenu(this);
    roles->setObjectName(QStringLiteral("workspaceMemberRoles"));
    auto* group = new QActionGroup(roles);
    // Owner is not offered, so on a button made with that role no entry starts checked.
    for (const WorkspaceRole role : {WorkspaceRole::admin, WorkspaceRole::member, WorkspaceRole::viewer}) {
        QAction* action = roles->addAction(WorkspaceRoleBadge::badgeText(role));
        action->setObjectName(QStringLiteral("workspaceRole_") + workspaceRoleToString(role));
        action->setCheckable(true);
        action->setChecked(role == m_role);
        group->addAction(action);
        // Triggered also for the role already held: the choice is passed on as it is.
        connect(action, &QAction::triggered, this, [this, role] {
            if (m_onRole) {
                m_onRole(role);
            }
        });
    }
    setMenu(roles);
    return roles;
}

QSize WorkspaceRoleMenuButton::sizeHint() const {
    if (!m_sizeHint) {
        const QFontMetrics metrics(font());
        // The text's width plus 8 px on each side and 2 px to spare, capped at 160: a 60 px text
        // gives 78, while a 150 px text would need 168, gets 160 and is elided in paintEvent.
        m_sizeHint = QSize(std::min(kMaxWidth, metrics.horizontalAdvance(text()) + 2 * kRoleMenuPaddingX + 2),
                           metrics.height() + 2 * kRoleMenuPaddingY);
    }
    return *m_sizeHint;
}

void WorkspaceRoleMenuButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The cached width was measured in the old font. It is dropped before the base class
        // reacts, so a layout that asks again gets a new measurement.
        m_sizeHint.reset();
    }
    QToolButton::changeEvent(event);
}

void WorkspaceRoleMenuButton::mousePressEvent(QMouseEvent* event) {
    // The menu has to be attached before the base class sees the press, as QToolButton opens the
    // menu it has at that moment.
    roleMenu();
    QToolButton::mousePressEvent(event);
}

void WorkspaceRoleMenuButton::keyPressEvent(QKeyEvent* event) {
    roleMenu();
    QToolButton::keyPressEvent(event);
}

void WorkspaceRoleMenuButton::paintEvent(QPaintEvent*) {
    const QColor colour = WorkspaceRoleBadge::roleColour(m_role);
    QPainter painter(this);
    WorkspaceRoleBadge::paintGround(painter, rect(), colour);
    if (hasFocus()) {
        painter.setPen(QPen(colour, 1, Qt::DotLine));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    }
    painter.setPen(colour);
    painter.setFont(font());
    const QRect text = rect().adjusted(kRoleMenuPaddingX, 0, -kRoleMenuPaddingX, 0);
    painter.drawText(text, Qt::AlignCenter,
                     painter.fontMetrics().elidedText(this->text(), Qt::ElideRight, text.width()));
}

} // namespace quorvantis::workspaces

#include "moc_workspace_role_menu_button.cpp"
