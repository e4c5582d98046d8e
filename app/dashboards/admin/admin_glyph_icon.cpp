/*
 * Draws one sidebar glyph into a pixmap from iconCanvas, so that dashboard labels can show the
 * sidebar's icons at their own size and colour.
 */
#include "dashboards/admin/admin_glyph_icon.h"

#include "theme/icon_canvas.h"

#include <QPainter>

namespace quorvantis::dashboards {

QPixmap adminGlyphIcon(shell::SidebarGlyph glyph, QColor colour, int side) {
    QPixmap pixmap = framework::iconCanvas(side);
    QPainter painter(&pixmap);
    shell::paintSidebarGlyph(painter, glyph, QRectF(0, 0, side, side), colour);
    return pixmap;
}

} // namespace quorvantis::dashboards
