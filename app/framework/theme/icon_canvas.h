#pragma once

#include <QPixmap>

namespace quorvantis::framework {

// A transparent square of side logical pixels to paint an icon on, drawn at twice the resolution so it
// stays sharp on high-density screens.
QPixmap iconCanvas(int side);

} // namespace quorvantis::framework
