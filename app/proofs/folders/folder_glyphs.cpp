/*
 * Draws the folder chooser's four glyphs as vector shapes laid out on a 24 by 24 grid, which is
 * stretched onto the rectangle the caller passes. Two are filled outlines and two are stroked
 * lines, and the caller's painter gets its state back afterwards.
 */
#include "proofs/folders/folder_glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvantis::proofs {

void paintFolderGlyph(QPainter& painter, const QRectF& rect, const QColor& color, FolderGlyph glyph) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    // From here on coordinates and pen widths are in grid units: an 18 pixel square scales by
    // 0.75, so the check's 2.6 pen comes out 1.95 pixels wide. A rectangle that is not square
    // stretches the glyph.
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    switch (glyph) {
    case FolderGlyph::folder: {
        QPainterPath path;
        path.moveTo(2, 6);
        path.quadTo(2, 4, 4, 4);
        path.lineTo(9, 4);
        path.lineTo(11, 6.5);
        path.lineTo(20, 6.5);
        path.quadTo(22, 6.5, 22, 8.5);
        path.lineTo(22, 18);
        path.quadTo(22, 20, 20, 20);
        path.lineTo(4, 20);
        path.quadTo(2, 20, 2, 18);
        path.closeSubpath();
        painter.fillPath(path, color);
        break;
    }
    case FolderGlyph::root: {
        // A house: the top of the tree.
        QPainterPath path;
        path.moveTo(12, 3);
        path.lineTo(22, 11.5);
        path.lineTo(19, 11.5);
        path.lineTo(19, 21);
        path.lineTo(14.5, 21);
        path.lineTo(14.5, 15);
        path.lineTo(9.5, 15);
        path.lineTo(9.5, 21);
        path.lineTo(5, 21);
        path.lineTo(5, 11.5);
        path.lineTo(2, 11.5);
        path.closeSubpath();
        painter.fillPath(path, color);
        break;
    }
    case FolderGlyph::check:
        painter.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19.5, 7)}));
        break;
    case FolderGlyph::chevron:
        // Pointing to the reading direction's end; a quarter turn points it down.
        painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(15, 12), QPointF(9, 18)}));
        break;
    }
    // Undoes the shift, scale, pen and render hint, so callers can go on in their own coordinates.
    painter.restore();
}

} // namespace quorvantis::proofs
