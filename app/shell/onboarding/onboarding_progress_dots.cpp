/*
 * Paints a row of dots in which the current one is stretched into a pill. setCurrent animates
 * m_shown, a fractional page position, towards the new index, and each tick repaints; paintEvent
 * derives every width and colour from that one number.
 */
#include "shell/onboarding/onboarding_progress_dots.h"

#include "theme/palette.h"

#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>

namespace quorvantis::shell {

namespace {

constexpr qreal kDot = 6;
constexpr qreal kPill = 20;
constexpr qreal kGap = 6;

} // namespace

OnboardingProgressDots::OnboardingProgressDots(int count, QWidget* parent)
    : QWidget(parent)
    , m_count(count)
    , m_change(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("onboardingProgressDots"));
    m_change->setObjectName(QStringLiteral("onboardingProgressDotsChange"));
    m_change->setDuration(300);
    connect(m_change, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toReal();
        update();
    });
}

void OnboardingProgressDots::setCurrent(int index) {
    if (index == m_current) {
        return;
    }
    m_current = index;
    m_change->stop();
    // Starts from the position on screen, so a change during a change does not jump.
    m_change->setStartValue(m_shown);
    m_change->setEndValue(qreal(index));
    m_change->start();
}

QSize OnboardingProgressDots::sizeHint() const {
    // Nine pages need 20 + 8 * 12 = 116, and one page just the pill.
    return {int(kPill + (m_count - 1) * (kDot + kGap)), int(kDot)};
}

void OnboardingProgressDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor earlier = framework::Palette::gold;
    earlier.setAlphaF(0.4);
    const qreal top = (height() - kDot) / 2;
    const qreal total = kPill + (m_count - 1) * (kDot + kGap);
    qreal x = (width() - total) / 2;
    for (int i = 0; i < m_count; ++i) {
        // 1 at the page shown, falling to 0 one page away: the pill grows and shrinks between pages.
        const qreal nearness = std::max<qreal>(0, 1 - std::abs(m_shown - i));
        // At m_shown 1.25, dot 1 is 6 + 14 * 0.75 = 16.5 wide and dot 2 is 9.5. Together they stay
        // 26, so the row keeps its total width during a move.
        const qreal width = kDot + (kPill - kDot) * nearness;
        const QColor colour = nearness > 0.5 ? framework::Palette::gold
                              : i < m_shown  ? earlier
                                             : framework::Palette::stone;
        painter.setBrush(colour);
        // Right to left, the same position is mirrored within the widget.
        const qreal left = layoutDirection() == Qt::RightToLeft ? this->width() - x - width : x;
        painter.drawRoundedRect(QRectF(left, top, width, kDot), kDot / 2, kDot / 2);
        x += width + kGap;
    }
}

} // namespace quorvantis::shell

#include "moc_onboarding_progress_dots.cpp"
