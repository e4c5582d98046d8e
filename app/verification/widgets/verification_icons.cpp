/*
 * Draws small line icons in a colour chosen by the caller. Each public method hands a drawing
 * routine to drawn(), which prepares the canvas and pen, runs the routine at once and wraps the
 * pixmap in an icon. Nothing is cached, so each call paints anew.
 */
#include "verification/widgets/verification_icons.h"

#include "theme/icon_canvas.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace quorvantis::verification {

namespace {

// The coordinates below are laid out for a square of this side, with y growing downwards.
constexpr int kSide = 20;

QIcon drawn(const QColor& colour, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap = framework::iconCanvas(kSide);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    return QIcon(pixmap);
}

// An open tray: down the left side, along the bottom and up the right, shared by the upload and
// download arrows.
void tray(QPainter& painter) {
    painter.drawPolyline(QPolygonF({QPointF(3, 12.5), QPointF(3, 17), QPointF(17, 17), QPointF(17, 12.5)}));
}

} // namespace

QIcon VerificationIcons::upload(const QColor& colour) {
    return drawn(colour, [](QPainter& painter) {
        tray(painter);
        painter.drawLine(QPointF(10, 13), QPointF(10, 3));
        painter.drawPolyline(QPolygonF({QPointF(6, 7), QPointF(10, 3), QPointF(14, 7)}));
    });
}

QIcon VerificationIcons::download(const QColor& colour) {
    return drawn(colour, [](QPainter& painter) {
        tray(painter);
        painter.drawLine(QPointF(10, 3), QPointF(10, 13));
        painter.drawPolyline(QPolygonF({QPointF(6, 9), QPointF(10, 13), QPointF(14, 9)}));
    });
}

QIcon VerificationIcons::copy(const QColor& colour) {
    return drawn(colour, [](QPainter& painter) {
        painter.drawRoundedRect(QRectF(7, 7, 10, 10.5), 2, 2);
        // The sheet behind is left open and stops at 4.5, short of the front sheet's edge at 7, so
        // the outlines do not cross.
        painter.drawPolyline(QPolygonF(
            {QPointF(13, 4.5), QPointF(13, 3), QPointF(3, 3), QPointF(3, 13.5), QPointF(4.5, 13.5)}));
    });
}

QIcon VerificationIcons::check(const QColor& colour) {
    return drawn(colour, [](QPainter& painter) {
        // Keeps the colour that drawn() has set and only widens the stroke from 1.8 to 2.2.
        painter.setPen(QPen(painter.pen().color(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(4, 10.5), QPointF(8.2, 14.5), QPointF(16, 5.5)}));
    });
}

QIcon VerificationIcons::lock(const QColor& colour) {
    return drawn(colour, [](QPainter& painter) {
        painter.drawRoundedRect(QRectF(4, 9, 12, 8.5), 2, 2);
        QPainterPath shackle;
        shackle.moveTo(6.8, 9);
        shackle.lineTo(6.8, 6.5);
        // Here angles are in whole degrees. The arc starts at 180, the point (6.8, 6.5) where the
        // line ended, and the negative sweep runs clockwise over the top to (13.2, 6.5).
        shackle.arcTo(QRectF(6.8, 3, 6.4, 7), 180, -180);
        shackle.lineTo(13.2, 9);
        painter.drawPath(shackle);
    });
}

QIcon VerificationIcons::refresh(const QColor& colour) {
    return drawn(colour, [](QPainter& painter) {
        // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock.
        painter.drawArc(QRectF(3.5, 3.5, 13, 13), 60 * 16, 300 * 16);
        painter.drawPolyline(QPolygonF({QPointF(13.2, 1.8), QPointF(13.6, 4.6), QPointF(10.8, 5.4)}));
    });
}

} // namespace quorvantis::verification
