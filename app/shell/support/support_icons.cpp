/*
 * Draws the rating star and the send arrow as vector paths on a 32-unit canvas and returns them as
 * icons.
 */
#include "shell/support/support_icons.h"

#include "theme/app_theme.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace quorvantis::shell {

namespace {

constexpr int kSide = 32;
QPainterPath starPath() {
    QPainterPath path;
    // One unit below the middle, because the star reaches 13 above its centre but only about 10.5
    // below.
    const QPointF centre(kSide / 2.0, kSide / 2.0 + 1);
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 13.0 : 5.6;
        // Ten corners 36 degrees apart alternate between outer and inner radius. Since y grows
        // downwards, -90 degrees points up, so the first corner is (16, 4).
        const double angle = qDegreesToRadians(-90.0 + i * 36.0);
        const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (i == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    path.closeSubpath();
    return path;
}

} // namespace

QIcon ratingStarIcon(bool filled) {
    QPixmap pixmap = framework::iconCanvas(kSide);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(framework::Palette::gold, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without a brush only the gold outline shows, so both states keep the same shape and size.
    painter.setBrush(filled ? QBrush(framework::Palette::gold) : QBrush(Qt::NoBrush));
    painter.drawPath(starPath());
    return QIcon(pixmap);
}

QIcon sendIcon() {
    QPixmap pixmap = framework::iconCanvas(kSide);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(framework::AppTheme::onPrimary);
    QPainterPath plane;
    plane.moveTo(5, 6);
    plane.lineTo(28, 16);
    plane.lineTo(5, 26);
    // The next three points cut a notch into the back edge, mirrored about y = 16, which gives the
    // paper-plane fold.
    plane.lineTo(8, 17.5);
    plane.lineTo(18, 16);
    plane.lineTo(8, 14.5);
    plane.closeSubpath();
    painter.drawPath(plane);
    return QIcon(pixmap);
}

} // namespace quorvantis::shell
