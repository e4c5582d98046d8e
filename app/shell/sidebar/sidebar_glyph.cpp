/*
 * Draws each sidebar icon as vector strokes, so it stays sharp at whatever size its box has. The
 * one entry point maps a fixed grid onto the box, flips it if asked, sets the pen and hands the
 * painter to the drawing function that matches the glyph. Those functions therefore work in grid
 * coordinates and rely on the pen, empty brush and transform already set. The painter's state is
 * saved first and restored last, so the caller gets it back as it was.
 */
#include "shell/sidebar/sidebar_glyph.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvantis::shell {

namespace {

// Every glyph is drawn on a 24-unit grid, with a 1.8-unit rounded stroke.
constexpr qreal kGrid = 24;
constexpr qreal kStroke = 1.8;

void cockpit(QPainter& p) {
    p.drawRoundedRect(QRectF(3.5, 3.5, 7, 7), 1.5, 1.5);
    p.drawRoundedRect(QRectF(13.5, 3.5, 7, 7), 1.5, 1.5);
    p.drawRoundedRect(QRectF(3.5, 13.5, 7, 7), 1.5, 1.5);
    p.drawRoundedRect(QRectF(13.5, 13.5, 7, 7), 1.5, 1.5);
}

// A magnifier over a line of text.
void explorer(QPainter& p) {
    p.drawEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
    // The lens's edge lies at about 15.1 on the diagonal (10.5 + 6.5 * 0.707), so the handle
    // starts just outside it.
    p.drawLine(QPointF(15.3, 15.3), QPointF(20.5, 20.5));
    p.drawLine(QPointF(7.5, 10.5), QPointF(13.5, 10.5));
}

// Two people side by side.
void workspaces(QPainter& p) {
    p.drawEllipse(QPointF(9, 8), 3.2, 3.2);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: 180 * 16 is the
    // upper half of the ellipse.
    p.drawArc(QRectF(3, 14, 12, 10), 0, 180 * 16);
    p.drawEllipse(QPointF(16.5, 8.5), 2.6, 2.6);
    QPainterPath shoulder;
    shoulder.moveTo(15.5, 14.6);
    shoulder.cubicTo(18.5, 14.2, 21.2, 15.8, 21.2, 19);
    p.drawPath(shoulder);
}

// Three blocks joined in a chain.
void blockchainVerifier(QPainter& p) {
    p.drawRoundedRect(QRectF(3, 3, 6.5, 6.5), 1.2, 1.2);
    p.drawRoundedRect(QRectF(14.5, 8.75, 6.5, 6.5), 1.2, 1.2);
    p.drawRoundedRect(QRectF(3, 14.5, 6.5, 6.5), 1.2, 1.2);
    p.drawLine(QPointF(9.5, 6.25), QPointF(14.5, 10.5));
    p.drawLine(QPointF(9.5, 17.75), QPointF(14.5, 13.5));
}

// Two leaning uprights crossed by two bars; the lower bar sits one unit further left to follow the
// lean.
void hashVerifier(QPainter& p) {
    p.drawLine(QPointF(10, 3.5), QPointF(8, 20.5));
    p.drawLine(QPointF(16, 3.5), QPointF(14, 20.5));
    p.drawLine(QPointF(4.5, 9), QPointF(20.5, 9));
    p.drawLine(QPointF(3.5, 15), QPointF(19.5, 15));
}

// A payment card.
void billing(QPainter& p) {
    p.drawRoundedRect(QRectF(2.5, 5.5, 19, 13), 2.2, 2.2);
    p.drawLine(QPointF(2.5, 10), QPointF(21.5, 10));
    p.drawLine(QPointF(6, 14.8), QPointF(10, 14.8));
}

// A padlock.
void localVault(QPainter& p) {
    p.drawRoundedRect(QRectF(4.5, 10.5, 15, 10.5), 2.2, 2.2);
    QPainterPath shackle;
    shackle.moveTo(8, 10.5);
    shackle.lineTo(8, 7.5);
    // arcTo takes plain degrees, unlike drawArc, and a negative sweep runs clockwise: from the
    // left post at (8, 7.5) over the top to (16, 7.5).
    shackle.arcTo(QRectF(8, 3, 8, 9), 180, -180);
    shackle.lineTo(16, 10.5);
    p.drawPath(shackle);
    p.drawLine(QPointF(12, 14.5), QPointF(12, 17));
}

// A wrapped gift.
void referral(QPainter& p) {
    p.drawRect(QRectF(4.5, 11, 15, 9.5));
    p.drawRect(QRectF(3, 7.5, 18, 3.5));
    p.drawLine(QPointF(12, 7.5), QPointF(12, 20.5));
    p.drawArc(QRectF(7.5, 3.5, 4.5, 4), 0, 180 * 16);
    p.drawArc(QRectF(12, 3.5, 4.5, 4), 0, 180 * 16);
}

// A speech bubble whose tail sits on the leading side, with a question mark in it.
void helpSupport(QPainter& p, bool mirrored) {
    QPainterPath bubble;
    bubble.moveTo(7, 18);
    bubble.lineTo(4, 21);
    bubble.lineTo(4, 7);
    bubble.arcTo(QRectF(4, 3.5, 5, 5), 180, -90);
    bubble.lineTo(18, 3.5);
    bubble.arcTo(QRectF(15.5, 3.5, 5, 5), 90, -90);
    bubble.lineTo(20.5, 15.5);
    bubble.arcTo(QRectF(15.5, 13, 5, 5), 0, -90);
    bubble.closeSubpath();
    p.drawPath(bubble);
    // The question mark reads the same in every language: it is drawn back the right way round.
    if (mirrored) {
        // The same flip a second time cancels the first: x becomes 24 - (24 - x) = x. It is not
        // undone here, since the caller restores the painter.
        p.translate(kGrid, 0);
        p.scale(-1, 1);
    }
    QPainterPath question;
    question.moveTo(10, 9);
    question.cubicTo(10, 6.6, 14.4, 6.6, 14.4, 9.1);
    question.cubicTo(14.4, 10.8, 12.2, 11, 12.2, 12.6);
    p.drawPath(question);
    // A point drawn with a round-capped pen is a dot as wide as the stroke.
    p.drawPoint(QPointF(12.2, 15));
}

// A gauge with its needle.
void adminDashboard(QPainter& p) {
    p.drawArc(QRectF(3, 5, 18, 18), 0, 180 * 16);
    p.drawLine(QPointF(3, 14), QPointF(21, 14));
    p.drawLine(QPointF(12, 14), QPointF(16, 9));
    p.drawPoint(QPointF(7, 11));
    p.drawPoint(QPointF(12, 7.8));
}

} // namespace

void paintSidebarGlyph(QPainter& painter, SidebarGlyph glyph, const QRectF& box, QColor colour,
                       bool mirrored) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / kGrid, box.height() / kGrid);
    if (mirrored) {
        // A grid x lands on 24 - x: the scale alone would put the drawing left of the box, so the
        // origin moves to its right edge first.
        painter.translate(kGrid, 0);
        painter.scale(-1, 1);
    }
    painter.setPen(QPen(colour, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without a brush the shapes stay outlines, and open paths such as the shoulder are not
    // filled.
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case SidebarGlyph::cockpit:
        cockpit(painter);
        break;
    case SidebarGlyph::explorer:
        explorer(painter);
        break;
    case SidebarGlyph::workspaces:
        workspaces(painter);
        break;
    case SidebarGlyph::blockchainVerifier:
        blockchainVerifier(painter);
        break;
    case SidebarGlyph::hashVerifier:
        hashVerifier(painter);
        break;
    case SidebarGlyph::billing:
        billing(painter);
        break;
    case SidebarGlyph::localVault:
        localVault(painter);
        break;
    case SidebarGlyph::referral:
        referral(painter);
        break;
    case SidebarGlyph::helpSupport:
        helpSupport(painter, mirrored);
        break;
    case SidebarGlyph::adminDashboard:
        adminDashboard(painter);
        break;
    }
    painter.restore();
}

} // namespace quorvantis::shell
