/*
 * Paints a glowing dot whose opacity swings between two limits for as long as the widget is shown.
 * showEvent starts an endless pair of animations that move m_controller from 0 to 1 and back; each
 * step asks for a repaint, and paintEvent derives the opacity from m_controller through an easing
 * curve. Hiding the widget discards the animations. opacityAt computes the same pulse from a clock
 * value alone.
 */
#include "shell/widgets/pulsing_status_dot.h"

#include "theme/palette.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

namespace quorvantis::shell {

namespace {

using namespace std::chrono_literals;

// Runs linearly, the default of QVariantAnimation; the easing is applied later, in opacity(). The
// caller's animation group takes ownership.
QVariantAnimation* leg(double from, double to, std::chrono::milliseconds period) {
    auto* animation = new QVariantAnimation();
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(int(period.count()));
    return animation;
}

} // namespace

PulsingStatusDot::Style PulsingStatusDot::styleOf(Variant variant) {
    switch (variant) {
    case Variant::draft:
        // The period covers one leg, so a full pulse of 1000 ms up and 1000 ms down takes two
        // seconds.
        return {6, framework::Palette::draftRed, 1000ms, 0.3, 1.0, 0.4, 4, 1};
    case Variant::active:
        break;
    }
    return {8, framework::Palette::liveGreen, 1800ms, 0.2, 1.0, 0.5, 6, 2};
}

// A symmetric ease-in-out: slow at both ends, and halfway through time it is halfway up. The last
// point has to be (1, 1), where a QEasingCurve spline ends.
QEasingCurve PulsingStatusDot::curve() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

PulsingStatusDot::PulsingStatusDot(Variant variant, QWidget* parent)
    : QWidget(parent)
    , m_style(styleOf(variant))
    , m_curve(curve()) {
    setObjectName(variant == Variant::active ? QStringLiteral("pulsingStatusDotActive")
                                             : QStringLiteral("pulsingStatusDotDraft"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

PulsingStatusDot::~PulsingStatusDot() = default;

double PulsingStatusDot::opacity() const {
    return m_style.lowOpacity +
           (m_style.highOpacity - m_style.lowOpacity) * m_curve.valueForProgress(m_controller);
}

// Follows a pulse that began at clock 0. The doubled modulo brings negative clocks into range:
// with a period of 1000, both 1500 and -500 give phase 1500, on the way down, and so a controller
// of 0.5. The period must not be zero.
double PulsingStatusDot::opacityAt(const Style& style, std::chrono::milliseconds clock) {
    const qint64 period = style.period.count();
    const qint64 phase = ((clock.count() % (2 * period)) + 2 * period) % (2 * period);
    const double controller = phase <= period ? double(phase) / period : double(2 * period - phase) / period;
    return style.lowOpacity + (style.highOpacity - style.lowOpacity) * curve().valueForProgress(controller);
}

// The glow reaches past the dot by its spread and blur; the widget holds it whole.
QSize PulsingStatusDot::sizeHint() const {
    const int side = m_style.diameter + 2 * (m_style.glowSpread + m_style.glowBlur);
    return {side, side};
}

void PulsingStatusDot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A second show event while the pulse runs must not restart it.
    if (m_animation) {
        return;
    }
    m_animation = std::make_unique<QSequentialAnimationGroup>();
    QVariantAnimation* forward = leg(0.0, 1.0, m_style.period);
    QVariantAnimation* back = leg(1.0, 0.0, m_style.period);
    for (QVariantAnimation* part : {forward, back}) {
        connect(part, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_controller = value.toDouble();
            update();
        });
        m_animation->addAnimation(part);
    }
    m_animation->setLoopCount(-1);
    // Reset before the start, so each showing begins at the low opacity rather than where the last
    // one stopped.
    m_controller = 0;
    m_animation->start();
}

void PulsingStatusDot::hideEvent(QHideEvent* event) {
    release();
    QWidget::hideEvent(event);
}

// Deleting the group deletes both legs with it. The empty pointer is what lets the next showEvent
// build a new one, and calling this twice does no harm.
void PulsingStatusDot::release() {
    if (m_animation) {
        m_animation->stop();
        m_animation.reset();
    }
}

void PulsingStatusDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintDot(painter, QRectF(rect()).center(), m_style, opacity());
}

// Draws the glow first and the solid dot over it. Static, with all it needs passed in, so it works
// without a widget; save and restore give the caller its pen and brush back.
void PulsingStatusDot::paintDot(QPainter& painter, const QPointF& centre, const Style& style,
                                double opacity) {
    const double radius = style.diameter / 2.0;

    // A blurred disc of the dot's radius plus the spread, fading out over the blur.
    const double glowRadius = radius + style.glowSpread + style.glowBlur;
    QColor glow = style.colour;
    glow.setAlphaF(float(opacity * style.glowShare));
    QColor clear = style.colour;
    // The same colour at alpha zero, so the fade changes only the transparency.
    clear.setAlphaF(0);
    QRadialGradient gradient(centre, glowRadius);
    gradient.setColorAt(0, glow);
    // Holds full strength up to half a blur inside the spread edge. A radius of 4 with spread 2
    // and blur 6 puts this stop at (4 + 2 - 3) / 12 = 0.25.
    gradient.setColorAt((radius + style.glowSpread - style.glowBlur / 2.0) / glowRadius, glow);
    gradient.setColorAt(1, clear);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, glowRadius, glowRadius);

    QColor dot = style.colour;
    dot.setAlphaF(float(opacity));
    painter.setBrush(dot);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

} // namespace quorvantis::shell

#include "moc_pulsing_status_dot.cpp"
