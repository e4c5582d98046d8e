/*
 * Fills a small widget with one colour through a style sheet and fixes its size at construction;
 * when scaled, neither side falls below 1 px, so a small scale cannot make the line vanish.
 */
#include "workspaces/widgets/workspace_stat_divider.h"

#include "sizing/adaptive_sizing.h"
#include "theme/palette.h"

namespace quorvantis::workspaces {

WorkspaceStatDivider::WorkspaceStatDivider(bool compact, const framework::AdaptiveSizing& sizing,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("workspaceStatDivider"));
    // A subclass of plain QWidget does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background: %1;").arg(framework::Palette::workspaceStatDivider.name()));
    setFixedSize(compact ? 1 : std::max(1, int(sizing.w(1))),
                 compact ? kHeight : std::max(1, int(sizing.h(kHeight))));
}

} // namespace quorvantis::workspaces

#include "moc_workspace_stat_divider.cpp"
