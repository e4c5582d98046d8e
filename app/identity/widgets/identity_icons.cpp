/*
 * Paints the identity icons in code. Each drawing starts from a square canvas and puts the painter
 * on a 24-unit grid, so the coordinates below are grid units with y growing downwards, whatever
 * the pixel size. Later shapes cover earlier ones, and pen and brush stay set until replaced, so
 * the order of calls matters.
 */
#include "identity/widgets/identity_icons.h"

#include "theme/icon_canvas.h"
#include "theme/palette.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvantis::identity {

namespace {

QPixmap canvas(int side) {
    QPixmap pixmap = framework::iconCanvas(side);
    return pixmap;
}

// Icons are drawn on a 24-unit grid and scaled to their side.
void onGrid(QPainter& painter, int side) {
    // At side 48 the scale is 2, so a 2-unit pen paints 4 pixels: line widths grow with the
    // shapes.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 24.0, side / 24.0);
}

// The round cap also turns drawPoint into a disc as wide as the pen, which the dots below rely on.
QPen stroke(const QColor& colour, qreal width = 2.0) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Leaves the painter with the dot's pen, which is slightly wider than the bar's.
void exclamation(QPainter& painter, const QColor& colour, qreal top, qreal bottom, qreal dot) {
    painter.setPen(stroke(colour, 2.2));
    painter.drawLine(QPointF(12, top), QPointF(12, bottom));
    painter.setPen(stroke(colour, 2.6));
    painter.drawPoint(QPointF(12, dot));
}

// A horizontal arrow pointing right on the grid, mirrored when it must point left.
QIcon arrow(const QColor& colour, bool pointsLeft) {
    QPixmap pixmap = canvas(20);
    QPainter painter(&pixmap);
    onGrid(painter, 20);
    // Maps x to 24 - x, so the tip at 19 lands on 5. The translation must come first: the other
    // way round, the tip would land at -43, off the canvas.
    if (pointsLeft) {
        painter.translate(24, 0);
        painter.scale(-1, 1);
    }
    painter.setPen(stroke(colour));
    painter.drawLine(QPointF(5, 12), QPointF(19, 12));
    painter.drawPolyline(QPolygonF({QPointF(13, 6), QPointF(19, 12), QPointF(13, 18)}));
    return QIcon(pixmap);
}

} // namespace

QPixmap IdentityIcons::emblem(int diameter) {
    QPixmap pixmap = canvas(diameter);
    QPainter painter(&pixmap);
    onGrid(painter, diameter);
    QColor halo = framework::Palette::gold;
    halo.setAlphaF(0.14f);
    // No outline for the whole emblem: its shapes are fills alone.
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(QRectF(0, 0, 24, 24));
    QPainterPath shield;
    // Symmetric about x = 12, with sides at 6.5 and 17.5; an edit on one side needs its mirror.
    // Closing the path draws the upper left edge.
    shield.moveTo(12, 5);
    shield.lineTo(17.5, 7.2);
    shield.cubicTo(17.5, 12.5, 15.5, 16.5, 12, 19);
    shield.cubicTo(8.5, 16.5, 6.5, 12.5, 6.5, 7.2);
    shield.closeSubpath();
    painter.setBrush(framework::Palette::gold);
    painter.drawPath(shield);
    painter.setBrush(framework::Palette::white);
    // The keyhole: the disc reaches down to 12.2 and the bar starts at 11.2, so they overlap and
    // read as one shape.
    painter.drawEllipse(QPointF(12, 10.6), 1.6, 1.6);
    painter.drawRoundedRect(QRectF(11.3, 11.2, 1.4, 3.8), 0.6, 0.6);
    return pixmap;
}

QPixmap IdentityIcons::warning(int side, const QColor& colour) {
    QPixmap pixmap = canvas(side);
    QPainter painter(&pixmap);
    onGrid(painter, side);
    painter.setPen(stroke(colour));
    // No brush is set, so the closed triangle stays hollow.
    painter.drawPolygon(QPolygonF({QPointF(12, 3.5), QPointF(21.5, 20), QPointF(2.5, 20)}));
    exclamation(painter, colour, 9.5, 14, 17);
    return pixmap;
}

QPixmap IdentityIcons::error(int side, const QColor& colour) {
    QPixmap pixmap = canvas(side);
    QPainter painter(&pixmap);
    onGrid(painter, side);
    painter.setPen(stroke(colour));
    painter.drawEllipse(QRectF(3, 3, 18, 18));
    exclamation(painter, colour, 7.5, 13, 16.5);
    return pixmap;
}

QPixmap IdentityIcons::checked(int side, const QColor& colour) {
    QPixmap pixmap = canvas(side);
    QPainter painter(&pixmap);
    onGrid(painter, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Spans 2 to 22, the same outer size as the rings of error and pending, whose 2-unit pen adds
    // one unit around 3 to 21.
    painter.drawEllipse(QRectF(2, 2, 20, 20));
    painter.setPen(stroke(framework::Palette::white, 2.2));
    painter.drawPolyline(QPolygonF({QPointF(7.5, 12.5), QPointF(10.5, 15.5), QPointF(16.5, 9)}));
    return pixmap;
}

QPixmap IdentityIcons::pending(int side, const QColor& colour) {
    QPixmap pixmap = canvas(side);
    QPainter painter(&pixmap);
    onGrid(painter, side);
    painter.setPen(stroke(colour));
    painter.drawEllipse(QRectF(3, 3, 18, 18));
    painter.setPen(stroke(colour, 2.4));
    // Centres 4 units apart with a 2.4-unit pen leave gaps of 1.6.
    for (const qreal x : {8.0, 12.0, 16.0}) {
        painter.drawPoint(QPointF(x, 12));
    }
    return pixmap;
}

// Forward follows the reading direction: left in a right-to-left layout, right otherwise. back is
// its exact opposite.
QIcon IdentityIcons::forward(const QColor& colour, Qt::LayoutDirection direction) {
    return arrow(colour, direction == Qt::RightToLeft);
}

QIcon IdentityIcons::back(const QColor& colour, Qt::LayoutDirection direction) {
    return arrow(colour, direction != Qt::RightToLeft);
}

// The arc starts at 120 degrees and sweeps 290, ending at 410, that is 50, which leaves a
// 70-degree gap at the top. The arrowhead sits by its start, so moving the arc means moving the
// arrowhead.
QIcon IdentityIcons::restore(const QColor& colour) {
    QPixmap pixmap = canvas(20);
    QPainter painter(&pixmap);
    onGrid(painter, 20);
    painter.setPen(stroke(colour));
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock.
    painter.drawArc(QRectF(4, 4, 16, 16), 120 * 16, 290 * 16);
    painter.drawPolyline(QPolygonF({QPointF(3.5, 4.5), QPointF(6, 8), QPointF(9.8, 6.5)}));
    painter.setPen(stroke(colour, 3));
    painter.drawPoint(QPointF(12, 12));
    return QIcon(pixmap);
}

} // namespace quorvantis::identity
