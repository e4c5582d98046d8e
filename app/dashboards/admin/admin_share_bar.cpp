/*
 * Paints a pill-shaped track with a coloured fill over part of it; setShare stores the share and
 * asks for a repaint, and the fill's width is worked out anew at each paint, so it follows a
 * resize.
 */
#include "dashboards/admin/admin_share_bar.h"

#include "theme/palette.h"

#include <QPainter>
#include <algorithm>

namespace quorvantis::dashboards {

AdminShareBar::AdminShareBar(const QString& objectName, int height, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AdminShareBar::setShare(double share, QColor fill) {
    m_share = std::clamp(share, 0.0, 1.0);
    m_fill = fill;
    update();
}

double AdminShareBar::fillWidth() const {
    return width() * m_share;
}

void AdminShareBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double radius = height() / 2.0;
    painter.setBrush(framework::Palette::paper);
    painter.drawRoundedRect(rect(), radius, radius);
    const double covered = fillWidth();
    // A rectangle is placed by its left edge, so a right-to-left fill starts after the uncovered
    // part: width 200 and share 0.25 give covered 50 and left 150.
    const double left = layoutDirection() == Qt::RightToLeft ? width() - covered : 0;
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(left, 0, covered, height()), radius, radius);
}

} // namespace quorvantis::dashboards

#include "moc_admin_share_bar.cpp"
