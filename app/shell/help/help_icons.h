#pragma once

#include <QPixmap>

namespace quorvantis::shell {

// The round gold badges of the help screen's entries.
QPixmap faqBadge();
QPixmap bugReportBadge();
QPixmap feedbackBadge();
// A small chevron pointing the arrow's way (left, right, up or down).
QPixmap chevronPixmap(Qt::ArrowType arrow);
// The circular arrow of the FAQ's refresh button.
QPixmap refreshPixmap();

} // namespace quorvantis::shell
