/*
 * Gives the left arrow for right-to-left only; an automatic direction gets the right arrow, like
 * left-to-right.
 */
#include "localisation/forward_arrow.h"

namespace quorvantis::framework {

QString forwardArrow(Qt::LayoutDirection direction) {
    return direction == Qt::RightToLeft ? QStringLiteral("←") : QStringLiteral("→");
}

} // namespace quorvantis::framework
