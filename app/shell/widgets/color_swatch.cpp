/*
 * Draws a round colour button from back to front: the glow of a selected one, the ringed circle,
 * then the dotted focus ring. setSelected only stores the flag and asks for a repaint.
 */
#include "shell/widgets/color_swatch.h"

#include "theme/palette.h"

#include <QPainter>
#include <QRadialGradient>

namespace quorvantis::shell {

ColorSwatch::ColorSwatch(const QColor& colour, QWidget* parent)
    : QAbstractButton(parent)
    , m_colour(colour) {
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::setSelected(bool selected) {
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
}

QSize ColorSwatch::sizeHint() const {
    return {diameter + 2 * glowMargin, diameter + 2 * glowMargin};
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double radius = diameter / 2.0;
    if (m_selected) {
        QColor glow = m_colour;
        glow.setAlphaF(0.45f);
        QColor clear = m_colour;
        clear.setAlphaF(0);
        const double glowRadius = radius + glowMargin;
        QRadialGradient gradient(centre, glowRadius);
        // The radii are 16 and 20, so the fade starts at 16 / 20 - 0.05 = 0.75, or 15 px, just
        // under the circle's edge, and leaves no gap beside it.
        gradient.setColorAt(radius / glowRadius - 0.05, glow);
        gradient.setColorAt(1, clear);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(centre, glowRadius, glowRadius);
    }
    const double ring = m_selected ? 2 : 1;
    painter.setPen(QPen(m_selected ? framework::Palette::ink : framework::Palette::lightBorder, ring));
    painter.setBrush(m_colour);
    // A pen is centred on its outline, so half its width is taken off: a ring of 2 runs at 15 and
    // ends at 16, and selecting does not enlarge the circle.
    painter.drawEllipse(centre, radius - ring / 2, radius - ring / 2);
    if (hasFocus()) {
        painter.setPen(QPen(framework::Palette::gold, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius + 2, radius + 2);
    }
}

} // namespace quorvantis::shell

#include "moc_color_swatch.cpp"
