/*
 * Keeps one real value and translates between it, a step number and a pixel position. Painting
 * goes from the value through fraction() to thumbCentre(); mouse input goes back from a pixel
 * through stepAt() to a step. The mouse, wheel and arrow keys all end in moveToStep(), the one
 * place that emits valueChanged(). Right-to-left layouts mirror the positions and the left and
 * right keys, while steps still count up from the minimum.
 */
#include "widgets/step_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace quorvantis::framework {

namespace {

constexpr double kThumbRadius = 10;
constexpr double kTrackHeight = 4;

} // namespace

// At least one division is kept, since stepValue() divides by it.
StepSlider::StepSlider(const QString& objectName, double minimum, double maximum, int divisions,
                       QWidget* parent)
    : QWidget(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_divisions(std::max(1, divisions))
    , m_value(minimum) {
    setObjectName(objectName);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StepSlider::setValue(double value) {
    // Stored unclamped and without a signal, so a listener of valueChanged() can write the value
    // back without starting a loop.
    m_value = value;
    update();
}

void StepSlider::setColors(QColor active, QColor inactive) {
    m_active = active;
    m_inactive = inactive;
    update();
}

double StepSlider::stepValue(int k) const {
    // With a range of 0 to 10 and 4 divisions, step 3 is 7.5.
    return m_minimum + k * (m_maximum - m_minimum) / m_divisions;
}

QSize StepSlider::sizeHint() const {
    // The height of 32 is the diameter of the focus halo drawn in paintEvent().
    return {200, int(2 * kThumbRadius + 12)};
}

double StepSlider::fraction() const {
    // An empty or reversed range, or a NaN value, puts the thumb at the start; this also keeps the
    // clamp and the division below valid.
    if (m_maximum <= m_minimum || std::isnan(m_value)) {
        return 0;
    }
    return (std::clamp(m_value, m_minimum, m_maximum) - m_minimum) / (m_maximum - m_minimum);
}

int StepSlider::nearestStep() const {
    // In a range of 0 to 10 with 4 divisions, the value 6 gives 0.6 * 4 = 2.4, so step 2.
    return int(std::lround(fraction() * m_divisions));
}

double StepSlider::trackLeft() const {
    // Room at each end for the thumb's radius, so that it isn't cut off at the first or last step.
    return kThumbRadius + 2;
}

double StepSlider::trackWidth() const {
    // At least one pixel, because stepAt() divides by this width.
    return std::max(1.0, width() - 2 * trackLeft());
}

QPointF StepSlider::thumbCentre() const {
    const double share = layoutDirection() == Qt::RightToLeft ? 1 - fraction() : fraction();
    return {trackLeft() + share * trackWidth(), height() / 2.0};
}

int StepSlider::stepAt(double x) const {
    // The inverse of thumbCentre(). In a widget 224 wide the track is 200 wide from x = 12; x = 80
    // gives 0.34, with 4 divisions step 1, or step 3 when mirrored. Positions beyond the track
    // count as its ends.
    double share = std::clamp((x - trackLeft()) / trackWidth(), 0.0, 1.0);
    if (layoutDirection() == Qt::RightToLeft) {
        share = 1 - share;
    }
    return int(std::lround(share * m_divisions));
}

void StepSlider::moveToStep(int k) {
    // The clamp lets keys and wheel ask for a step past either end. The signal goes out even if
    // the value stays the same.
    m_value = stepValue(std::clamp(k, 0, m_divisions));
    update();
    emit valueChanged(m_value);
}

void StepSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    moveToStep(stepAt(event->position().x()));
}

void StepSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        return;
    }
    const int k = stepAt(event->position().x());
    // Equal steps give exactly equal doubles, so dragging within one step emits nothing.
    if (stepValue(k) != m_value) {
        moveToStep(k);
    }
}

void StepSlider::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

void StepSlider::wheelEvent(QWheelEvent* event) {
    // One notch (120 units) is one step; trackpads send smaller pieces, which add up.
    m_wheelRemainder += event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // The division cuts towards zero and the rest keeps its sign: 90 kept plus 50 makes one step
    // and leaves 20.
    const int notches = m_wheelRemainder / 120;
    if (notches != 0) {
        m_wheelRemainder -= notches * 120;
        moveToStep(nearestStep() + notches);
    }
    // Accepted even without a full step, so a surrounding scroll area doesn't scroll meanwhile.
    event->accept();
}

void StepSlider::keyPressEvent(QKeyEvent* event) {
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Right:
        // Counted from the nearest step: with steps of 2.5 from 0, the value 6 goes to 7.5.
        moveToStep(nearestStep() + (rightToLeft ? -1 : 1));
        return;
    case Qt::Key_Left:
        moveToStep(nearestStep() + (rightToLeft ? 1 : -1));
        return;
    case Qt::Key_Up:
        moveToStep(nearestStep() + 1);
        return;
    case Qt::Key_Down:
        moveToStep(nearestStep() - 1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void StepSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF thumb = thumbCentre();
    const double top = height() / 2.0 - kTrackHeight / 2;
    const QRectF track(trackLeft(), top, trackWidth(), kTrackHeight);
    painter.setBrush(m_inactive);
    painter.drawRoundedRect(track, kTrackHeight / 2, kTrackHeight / 2);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // The active part runs from the minimum's end of the track to the thumb, so it lies on the
    // right when mirrored.
    const QRectF active = rightToLeft ? QRectF(thumb.x(), top, track.right() - thumb.x(), kTrackHeight)
                                      : QRectF(track.left(), top, thumb.x() - track.left(), kTrackHeight);
    painter.setBrush(m_active);
    painter.drawRoundedRect(active, kTrackHeight / 2, kTrackHeight / 2);
    if (hasFocus()) {
        QColor halo = m_active;
        halo.setAlphaF(0.15f);
        painter.setBrush(halo);
        painter.drawEllipse(thumb, kThumbRadius + 6, kThumbRadius + 6);
    }
    painter.setBrush(m_active);
    painter.drawEllipse(thumb, kThumbRadius, kThumbRadius);
}

} // namespace quorvantis::framework

#include "moc_step_slider.cpp"
