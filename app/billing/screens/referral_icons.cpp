/*
 * Draws the referral page's glyphs as strokes on a square pixmap. referralGlyph() prepares the
 * canvas, the round-ended pen and an empty brush, then runs the caller's drawing function before
 * it returns, so a lambda may capture the colour by reference. The copy and share glyphs are laid
 * out on a side of 18, the gift and the chevron on one of 24.
 */
#include "billing/screens/referral_icons.h"

#include "theme/icon_canvas.h"

#include <QPainter>

namespace quorvantis::billing {

namespace {

constexpr int kReferralButtonIconSide = 18;
constexpr int kReferralRowIconSide = 24;

template <typename Glyph> QPixmap referralGlyph(int side, const QColor& colour, Glyph glyph) {
    QPixmap pixmap = framework::iconCanvas(side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    glyph(painter);
    return pixmap;
}

} // namespace

QIcon referralCopyIcon(const QColor& colour) {
    return QIcon(referralGlyph(kReferralButtonIconSide, colour, [](QPainter& painter) {
        painter.drawRoundedRect(QRectF(6, 6, 9.5, 10.5), 1.5, 1.5);
        painter.drawPolyline(
            QPolygonF({QPointF(3, 12.5), QPointF(3, 3.5), QPointF(4, 2.5), QPointF(11.5, 2.5)}));
    }));
}

QIcon referralShareIcon(const QColor& colour) {
    return QIcon(referralGlyph(kReferralButtonIconSide, colour, [&colour](QPainter& painter) {
        const QPointF nodes[] = {QPointF(13.5, 4), QPointF(4.5, 9), QPointF(13.5, 14)};
        painter.drawLine(nodes[0], nodes[1]);
        painter.drawLine(nodes[1], nodes[2]);
        // The brush is set only for the nodes. Radius 2.2 plus half the 1.8 pen reaches 3.1, so
        // the nodes at x 13.5 end at 16.6, inside the 18.
        painter.setBrush(colour);
        for (const QPointF& node : nodes) {
            painter.drawEllipse(node, 2.2, 2.2);
        }
    }));
}

QPixmap referralGiftPixmap(const QColor& colour) {
    return referralGlyph(kReferralRowIconSide, colour, [](QPainter& painter) {
        painter.drawRect(QRectF(4, 11, 16, 9.5));
        painter.drawRect(QRectF(3, 7.5, 18, 3.5));
        painter.drawLine(QPointF(12, 7.5), QPointF(12, 20.5));
        // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. The
        // left loop runs from 0 to 270 degrees and the right one from -90 to 180, so both meet at
        // (12, 5.5), above the ribbon.
        painter.drawArc(QRectF(7, 3, 5, 5), 0, 270 * 16);
        painter.drawArc(QRectF(12, 3, 5, 5), -90 * 16, 270 * 16);
    });
}

QPixmap referralChevronPixmap(const QColor& colour, Qt::LayoutDirection direction) {
    return referralGlyph(kReferralRowIconSide, colour, [direction](QPainter& painter) {
        // Right to left gives the points (15, 6), (9, 12), (15, 18), with the tip on the left.
        const double tip = direction == Qt::RightToLeft ? 9 : 15;
        const double back = direction == Qt::RightToLeft ? 15 : 9;
        painter.drawPolyline(QPolygonF({QPointF(back, 6), QPointF(tip, 12), QPointF(back, 18)}));
    });
}

} // namespace quorvantis::billing
