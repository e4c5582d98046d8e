/*
 * Allocates the pixmap in device pixels, side 24 giving 48 by 48, and clears its uninitialised
 * contents.
 */
#include "theme/icon_canvas.h"

namespace quorvantis::framework {

namespace {
constexpr qreal kPixelRatio = 2.0;
} // namespace

QPixmap iconCanvas(int side) {
    QPixmap pixmap(QSize(side, side) * kPixelRatio);
    pixmap.setDevicePixelRatio(kPixelRatio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace quorvantis::framework
