/*
 * Paints the help pages' icons in code, each on a fresh canvas from iconCanvas. The badges share
 * one template, which lays down the disc, sets a gold pen and then runs the caller's glyph; the
 * chevron and the refresh arrow use smaller canvases and pens of their own.
 */
#include "shell/help/help_icons.h"

#include "theme/icon_canvas.h"
#include "theme/palette.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvantis::shell {

namespace {

constexpr int kBadgeSide = 44;
constexpr int kSmallSide = 20;
// A lightly gold disc; glyph draws in gold on it, in a 44-px square.
template <typename Glyph> QPixmap badge(Glyph glyph) {
    QPixmap pixmap = framework::iconCanvas(kBadgeSide);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor disc = framework::Palette::gold;
    disc.setAlphaF(0.14f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(0, 0, kBadgeSide, kBadgeSide));
    // Pen and brush are set anew after the disc, so glyph shapes come out as gold outlines without
    // a fill. A glyph may change the pen, as faqBadge does, because nothing is drawn after it.
    painter.setPen(QPen(framework::Palette::gold, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    glyph(painter);
    return pixmap;
}

} // namespace

QPixmap faqBadge() {
    return badge([](QPainter& painter) {
        QPainterPath hook;
        hook.moveTo(17, 18);
        hook.cubicTo(17, 12.5, 27, 12.5, 27, 18);
        hook.cubicTo(27, 22, 22, 22, 22, 26);
        painter.drawPath(hook);
        // A point drawn with a round cap is a disc as wide as the pen, so this pen makes a dot 3
        // across.
        painter.setPen(QPen(framework::Palette::gold, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawPoint(QPointF(22, 31));
    });
}

QPixmap bugReportBadge() {
    return badge([](QPainter& painter) {
        painter.drawRoundedRect(QRectF(16, 16, 12, 15), 6, 6);
        painter.drawLine(QPointF(22, 19), QPointF(22, 31));
        // Half a turn, so only the top of the 8-px circle is drawn, from y 11 to 15, just above
        // the body that starts at 16.
        painter.drawArc(QRectF(18, 11, 8, 8), 0, 180 * 16);
        for (const double y : {19.0, 23.5, 28.0}) {
            painter.drawLine(QPointF(16, y), QPointF(12, y - 1.5));
            painter.drawLine(QPointF(28, y), QPointF(32, y - 1.5));
        }
    });
}

QPixmap feedbackBadge() {
    return badge([](QPainter& painter) {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(12, 13, 20, 14), 4, 4);
        painter.drawPath(bubble);
        painter.drawPolyline(QPolygonF({QPointF(17, 27), QPointF(16, 32), QPointF(22, 27)}));
        painter.drawLine(QPointF(16.5, 18), QPointF(27.5, 18));
        painter.drawLine(QPointF(16.5, 22), QPointF(24, 22));
    });
}

QPixmap chevronPixmap(Qt::ArrowType arrow) {
    QPixmap pixmap = framework::iconCanvas(kSmallSide);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // With the origin in the centre, the turns below spin the chevron in place. Unturned it points
    // right; a turn of 90 degrees takes its tip from (2.5, 0) to (0, 2.5), which is down because y
    // grows downwards.
    painter.translate(kSmallSide / 2.0, kSmallSide / 2.0);
    switch (arrow) {
    case Qt::LeftArrow:
        painter.rotate(180);
        break;
    case Qt::UpArrow:
        painter.rotate(-90);
        break;
    case Qt::DownArrow:
        painter.rotate(90);
        break;
    // The right arrow, like a value without a case, keeps the unturned shape.
    default:
        break;
    }
    painter.setPen(QPen(framework::Palette::mutedText, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(-2.5, -5), QPointF(2.5, 0), QPointF(-2.5, 5)}));
    return pixmap;
}

QPixmap refreshPixmap() {
    QPixmap pixmap = framework::iconCanvas(kSmallSide + 4);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(framework::Palette::ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QRectF circle(5, 5, 14, 14);
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock.
    painter.drawArc(circle, 60 * 16, 280 * 16);
    // The arc stops at 340 degrees and leaves a gap of 80; the arrowhead sits at its 60-degree
    // end, near (15.5, 5.9).
    painter.drawPolyline(QPolygonF({QPointF(14.5, 3), QPointF(17.8, 6.2), QPointF(14, 8.8)}));
    return pixmap;
}

} // namespace quorvantis::shell
