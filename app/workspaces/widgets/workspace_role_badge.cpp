/*
 * Draws a workspace role as a small label whose text and ground share one colour. The constructor
 * stores the role's colour as the palette's WindowText, and paintEvent reads it back from there,
 * so the role itself is not kept. The text, colour and ground helpers are static, so the role menu
 * button can take on the same look without making a badge.
 */
#include "workspaces/widgets/workspace_role_badge.h"

#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QPainter>

namespace quorvantis::workspaces {

using framework::Palette;

namespace {

constexpr qreal kBadgeRadius = 6;

} // namespace

WorkspaceRoleBadge::WorkspaceRoleBadge(WorkspaceRole role, QWidget* parent)
    : QLabel(parent) {
    setObjectName(QStringLiteral("workspaceRoleBadge"));
    setTextFormat(Qt::PlainText);
    setText(badgeText(role));
    QFont font = framework::TextStyles::caption();
    font.setWeight(QFont::Bold);
    setFont(font);
    setContentsMargins(8, 3, 8, 3);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, roleColour(role));
    setPalette(colours);
}

void WorkspaceRoleBadge::paintGround(QPainter& painter, const QRect& area, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::tint(colour, 0.12f));
    painter.drawRoundedRect(QRectF(area), kBadgeRadius, kBadgeRadius);
    painter.restore();
}

void WorkspaceRoleBadge::paintEvent(QPaintEvent* event) {
    {
        // The painter has a block of its own so that it ends before QLabel::paintEvent opens
        // another on the same widget. The ground goes first because the text is drawn over it.
        QPainter painter(this);
        paintGround(painter, rect(), palette().color(QPalette::WindowText));
    }
    QLabel::paintEvent(event);
}

QString WorkspaceRoleBadge::badgeText(WorkspaceRole role) {
    // The stored names are the badge texts.
    return workspaceRoleToString(role);
}

QColor WorkspaceRoleBadge::roleColour(WorkspaceRole role) {
    switch (role) {
    case WorkspaceRole::owner:
        return Palette::gold;
    case WorkspaceRole::admin:
        return Palette::workspaceAdminBlue;
    case WorkspaceRole::member:
        return Palette::workspaceMemberGreen;
    case WorkspaceRole::viewer:
        break;
    }
    return Palette::workspaceViewerGrey;
}

} // namespace quorvantis::workspaces

#include "moc_workspace_role_badge.cpp"
