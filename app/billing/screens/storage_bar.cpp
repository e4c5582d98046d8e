/*
 * Draws a gauge by hand: a rounded full-width track, then a fill as wide as the stored ratio.
 * Setting the ratio only stores it clamped and schedules a repaint.
 */
#include "billing/screens/storage_bar.h"

#include "theme/palette.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace quorvantis::billing {

StorageBar::StorageBar(const QString& objectName, int thickness, QWidget* parent)
    : QWidget(parent)
    , m_thickness(thickness) {
    setObjectName(objectName);
    setFixedHeight(thickness);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StorageBar::setRatio(double ratio) {
    m_ratio = std::clamp(ratio, 0.0, 1.0);
    update();
}

QSize StorageBar::sizeHint() const {
    return {120, m_thickness};
}

void StorageBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = m_thickness / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(track, framework::Palette::billingBannerLine);
    if (m_ratio <= 0) {
        return;
    }
    QRectF fill(rect());
    fill.setWidth(fill.width() * m_ratio);
    // QRect::right() is left + width - 1. For a 120-pixel bar it gives 119, so the added 1 puts
    // the fill's right edge at 120, flush with the track's end.
    if (layoutDirection() == Qt::RightToLeft) {
        fill.moveRight(rect().right() + 1);
    }
    QPainterPath filled;
    filled.addRoundedRect(fill, radius, radius);
    painter.fillPath(filled, framework::Palette::gold);
}

} // namespace quorvantis::billing

#include "moc_storage_bar.cpp"
