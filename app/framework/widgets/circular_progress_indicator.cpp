/*
 * Draws a ring that shows a set fraction, or spins while there is none. The timer advances the
 * angle and requests repaints, and the paint handler reads the value and angle. Setting a value,
 * showing and hiding start or stop the timer, so it runs only for a visible ring without a value.
 */
#include "widgets/circular_progress_indicator.h"

#include "theme/app_theme.h"

#include <QPainter>
#include <algorithm>

namespace quorvantis::framework {

CircularProgressIndicator::CircularProgressIndicator(int diameter, QWidget* parent)
    : QWidget(parent)
    , m_color(AppTheme::primary) {
    setObjectName(QStringLiteral("progressIndicator"));
    setFixedSize(diameter, diameter);
    m_spin.setInterval(16);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        // Six degrees per 16 ms tick complete a turn in 60 ticks, about a second.
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void CircularProgressIndicator::setValue(std::optional<double> value) {
    m_value = value ? std::optional<double>(std::clamp(*value, 0.0, 1.0)) : std::nullopt;
    if (m_value) {
        m_spin.stop();
    } else if (isVisible()) {
        m_spin.start();
    }
    update();
}

void CircularProgressIndicator::setColor(const QColor& color) {
    m_color = color;
    update();
}

void CircularProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int stroke = std::max(2, width() / 9);
    // Half the pen's width falls outside the arc's bounds, so the inset prevents clipping.
    const QRectF bounds = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    painter.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock.
    if (m_value) {
        // The negative span runs clockwise from twelve o'clock: 0.25 gives -1440, a quarter turn.
        painter.drawArc(bounds, 90 * 16, -int(*m_value * 360 * 16));
    } else {
        painter.drawArc(bounds, -m_angle * 16, 270 * 16);
    }
}

void CircularProgressIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_value) {
        m_spin.start();
    }
}

void CircularProgressIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_spin.stop();
}

} // namespace quorvantis::framework

#include "moc_circular_progress_indicator.cpp"
