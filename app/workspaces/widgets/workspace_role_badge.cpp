#include "workspaces/widgets/workspace_role_badge.h"

#include "theme/palette.h"
#include "theme/text_styles.h"

namespace quorvantis::workspaces {

using framework::Palette;

WorkspaceRoleBadge::WorkspaceRoleBadge(WorkspaceRole role, QWidget* parent)
    : QLabel(parent) {
    setObjectName(QStringLiteral("workspaceRoleBadge"));
    setTextFormat(Qt::PlainText);
    setText(badgeText(role));
    QFont font = framework::TextStyles::caption();
    font.setWeight(QFont::Bold);
    setFont(font);
    const QColor colour = roleColour(role);
    setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 3px 8px;")
                      .arg(colour.name(), Palette::tint(colour, 0.12f).name(QColor::HexArgb)));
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
