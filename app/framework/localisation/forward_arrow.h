#pragma once

#include <QString>
#include <Qt>

namespace quorvantis::framework {

// The arrow that points the way a reader of that direction goes on: right, or left for Arabic and Urdu.
QString forwardArrow(Qt::LayoutDirection direction);

} // namespace quorvantis::framework
