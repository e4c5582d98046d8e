/*
 * Paints a widget faded and shifted down while its layout stays as it is. The setters clamp their
 * value and request a repaint; draw() then paints nothing, the plain source, or a pixmap of the
 * source with both changes applied.
 */
#include "shell/onboarding/fade_rise_effect.h"

#include <QPainter>
#include <algorithm>

namespace quorvantis::shell {

FadeRiseEffect::FadeRiseEffect(qreal opacity, qreal lowering, QObject* parent)
    : QGraphicsEffect(parent)
    , m_opacity(opacity)
    , m_lowering(std::clamp(lowering, 0.0, kMaximumLowering)) {}

void FadeRiseEffect::setOpacity(qreal opacity) {
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

void FadeRiseEffect::setLowering(qreal lowering) {
    m_lowering = std::clamp(lowering, 0.0, kMaximumLowering);
    update();
}

QRectF FadeRiseEffect::boundingRectFor(const QRectF& rect) const {
    // Reserves room for the largest lowering instead of the current one, so the bounds hold still
    // during an animation: a height of 100 gives 115.
    return rect.adjusted(0, 0, 0, rect.height() * kMaximumLowering);
}

void FadeRiseEffect::draw(QPainter* painter) {
    if (m_opacity <= 0) {
        return;
    }
    if (m_opacity >= 1 && m_lowering <= 0) {
        drawSource(painter);
        return;
    }
    // The widget drawn once into a pixmap and that laid down faded, so overlapping children fade as one.
    const qreal drop = sourceBoundingRect(Qt::LogicalCoordinates).height() * m_lowering;
    // Subtracting the mapped origin removes the translation and keeps the scale: at a scale of 2,
    // a drop of 6 becomes 12.
    const QPointF deviceDrop =
        painter->worldTransform().map(QPointF(0, drop)) - painter->worldTransform().map(QPointF());
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull()) {
        return;
    }
    painter->save();
    // The pixmap and its offset are already in device coordinates; the painter's transform would
    // apply a second time.
    painter->setWorldTransform(QTransform());
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->drawPixmap(QPointF(offset) + deviceDrop, pixmap);
    painter->restore();
}

} // namespace quorvantis::shell

#include "moc_fade_rise_effect.cpp"
