/*
 * Turns a glyph, a colour and a side into a line-drawn pixmap, and builds a round badge around
 * one. workspaceGlyph() looks in the application-wide QPixmapCache first; on a miss it sets up the
 * pen, hands the painter to one draw function and stores the result. The draw functions place
 * their points as fractions of the side s and rely on the caller's pen and empty brush, so they
 * scale without state of their own. Pixmaps need a running GUI application, so neither public
 * function can be used before it exists.
 */
#include "workspaces/widgets/workspace_glyph.h"

#include "theme/icon_canvas.h"
#include "theme/palette.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace quorvantis::workspaces {

namespace {

void drawKey(QPainter& p, double s) {
    p.drawEllipse(QPointF(s * 0.32, s * 0.5), s * 0.16, s * 0.16);
    // The shaft starts where the ring ends: centre 0.32 plus radius 0.16 is 0.48.
    p.drawLine(QPointF(s * 0.48, s * 0.5), QPointF(s * 0.88, s * 0.5));
    p.drawLine(QPointF(s * 0.76, s * 0.5), QPointF(s * 0.76, s * 0.66));
    p.drawLine(QPointF(s * 0.88, s * 0.5), QPointF(s * 0.88, s * 0.66));
}

void drawPeople(QPainter& p, double s) {
    p.drawEllipse(QPointF(s * 0.38, s * 0.34), s * 0.13, s * 0.13);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, so 0 to 180 * 16
    // is the upper half of the ellipse: shoulders that use just the top half of the rectangle.
    p.drawArc(QRectF(s * 0.16, s * 0.56, s * 0.44, s * 0.4), 0, 180 * 16);
    p.drawEllipse(QPointF(s * 0.68, s * 0.38), s * 0.1, s * 0.1);
    p.drawArc(QRectF(s * 0.52, s * 0.6, s * 0.34, s * 0.32), 0, 180 * 16);
}

void drawJournal(QPainter& p, double s) {
    p.drawRoundedRect(QRectF(s * 0.22, s * 0.14, s * 0.56, s * 0.72), s * 0.06, s * 0.06);
    for (const double y : {0.34, 0.5, 0.66}) {
        p.drawLine(QPointF(s * 0.34, s * y), QPointF(s * 0.66, s * y));
    }
}

void drawWarning(QPainter& p, double s) {
    QPainterPath triangle;
    triangle.moveTo(s * 0.5, s * 0.14);
    triangle.lineTo(s * 0.88, s * 0.82);
    triangle.lineTo(s * 0.12, s * 0.82);
    triangle.closeSubpath();
    p.drawPath(triangle);
    p.drawLine(QPointF(s * 0.5, s * 0.38), QPointF(s * 0.5, s * 0.6));
    // A point takes the pen's width and round cap, which makes it the dot under the stroke.
    p.drawPoint(QPointF(s * 0.5, s * 0.71));
}

void drawCopy(QPainter& p, double s) {
    p.drawRoundedRect(QRectF(s * 0.34, s * 0.34, s * 0.46, s * 0.5), s * 0.06, s * 0.06);
    // The sheet behind is an open line of its left and top edges, so nothing of it has to be
    // hidden under the front sheet.
    p.drawPolyline(
        QPolygonF({QPointF(s * 0.22, s * 0.7), QPointF(s * 0.22, s * 0.18), QPointF(s * 0.64, s * 0.18)}));
}

void drawRevoke(QPainter& p, double s) {
    p.drawEllipse(QPointF(s * 0.4, s * 0.34), s * 0.14, s * 0.14);
    p.drawArc(QRectF(s * 0.14, s * 0.56, s * 0.52, s * 0.44), 0, 180 * 16);
    p.drawLine(QPointF(s * 0.66, s * 0.5), QPointF(s * 0.9, s * 0.5));
}

void drawFolder(QPainter& p, double s) {
    QPainterPath folder;
    folder.moveTo(s * 0.12, s * 0.28);
    folder.lineTo(s * 0.4, s * 0.28);
    folder.lineTo(s * 0.48, s * 0.38);
    folder.lineTo(s * 0.88, s * 0.38);
    folder.lineTo(s * 0.88, s * 0.8);
    folder.lineTo(s * 0.12, s * 0.8);
    folder.closeSubpath();
    p.drawPath(folder);
}

void drawProof(QPainter& p, double s) {
    p.drawRoundedRect(QRectF(s * 0.24, s * 0.12, s * 0.52, s * 0.76), s * 0.06, s * 0.06);
    p.drawPolyline(
        QPolygonF({QPointF(s * 0.36, s * 0.52), QPointF(s * 0.46, s * 0.62), QPointF(s * 0.64, s * 0.4)}));
}

void drawAdd(QPainter& p, double s) {
    p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.5, s * 0.8));
    p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
}

void drawJoin(QPainter& p, double s) {
    p.drawPolyline(QPolygonF({QPointF(s * 0.56, s * 0.16), QPointF(s * 0.84, s * 0.16),
                              QPointF(s * 0.84, s * 0.84), QPointF(s * 0.56, s * 0.84)}));
    p.drawLine(QPointF(s * 0.14, s * 0.5), QPointF(s * 0.66, s * 0.5));
    p.drawPolyline(
        QPolygonF({QPointF(s * 0.5, s * 0.34), QPointF(s * 0.66, s * 0.5), QPointF(s * 0.5, s * 0.66)}));
}

void drawRefresh(QPainter& p, double s) {
    // Starts at 60 degrees and sweeps 280 anticlockwise to 340, which leaves a gap of 80 degrees
    // on the right. The arrow head's corner at (0.66, 0.26) sits by the arc's start, at about
    // (0.65, 0.24).
    p.drawArc(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), 60 * 16, 280 * 16);
    p.drawPolyline(
        QPolygonF({QPointF(s * 0.62, s * 0.14), QPointF(s * 0.66, s * 0.26), QPointF(s * 0.54, s * 0.3)}));
}

} // namespace

QPixmap workspaceGlyph(WorkspaceGlyph glyph, const QColor& colour, int side) {
    // Drawn once per glyph, colour and size: a list of members shows the same icon on every row.
    const QString key =
        QStringLiteral("workspaceGlyph/%1/%2/%3").arg(int(glyph)).arg(colour.rgba()).arg(side);
    QPixmap canvas;
    if (QPixmapCache::find(key, &canvas)) {
        return canvas;
    }
    canvas = framework::iconCanvas(side);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // A twelfth of the side, but at least 1.5: side 36 gives a pen of 3, side 20 about 1.67, and
    // side 14 would give 1.17 and gets 1.5.
    painter.setPen(QPen(colour, std::max(1.5, side / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const double s = side;
    // There is no default case: a new glyph without its own case would leave the canvas undrawn,
    // and that canvas would then be cached.
    switch (glyph) {
    case WorkspaceGlyph::key:
        drawKey(painter, s);
        break;
    case WorkspaceGlyph::people:
        drawPeople(painter, s);
        break;
    case WorkspaceGlyph::journal:
        drawJournal(painter, s);
        break;
    case WorkspaceGlyph::warning:
        drawWarning(painter, s);
        break;
    case WorkspaceGlyph::copy:
        drawCopy(painter, s);
        break;
    case WorkspaceGlyph::revoke:
        drawRevoke(painter, s);
        break;
    case WorkspaceGlyph::folder:
        drawFolder(painter, s);
        break;
    case WorkspaceGlyph::proof:
        drawProof(painter, s);
        break;
    case WorkspaceGlyph::add:
        drawAdd(painter, s);
        break;
    case WorkspaceGlyph::join:
        drawJoin(painter, s);
        break;
    case WorkspaceGlyph::refresh:
        drawRefresh(painter, s);
        break;
    }
    // The painter has to let go of the canvas first: copying a pixmap that is still being painted
    // on makes a deep copy, while afterwards the cache and the caller share the pixels.
    painter.end();
    QPixmapCache::insert(key, canvas);
    return canvas;
}

// The label is returned without a parent, so the caller owns it until a layout or a parent takes
// it.
QLabel* workspaceRoundBadge(const QString& objectName, WorkspaceGlyph glyph, const QColor& colour) {
    constexpr int kBadgeSide = 72;
    auto* badge = new QLabel();
    badge->setObjectName(objectName);
    badge->setPixmap(workspaceGlyph(glyph, colour, kBadgeSide / 2));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(kBadgeSide, kBadgeSide);
    // A radius of half the side, 36 of 72, makes the square a circle. HexArgb writes the tint's
    // alpha too, which a plain name() would drop.
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                             .arg(framework::Palette::tint(colour, 0.15f).name(QColor::HexArgb))
                             .arg(kBadgeSide / 2));
    return badge;
}

} // namespace quorvantis::workspaces
