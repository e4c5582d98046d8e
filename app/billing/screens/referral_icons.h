#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace quorvantis::billing {

// The referral page's glyphs, drawn in colour: the copy button's two sheets, the share button's three
// joined nodes, the code row's gift and its chevron, which points the way a reader of direction goes on.
QIcon referralCopyIcon(const QColor& colour);
QIcon referralShareIcon(const QColor& colour);
QPixmap referralGiftPixmap(const QColor& colour);
QPixmap referralChevronPixmap(const QColor& colour, Qt::LayoutDirection direction);

} // namespace quorvantis::billing
