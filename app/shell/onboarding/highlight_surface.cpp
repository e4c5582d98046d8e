/*
 * Animates a widget's background between two looks and paints it from an event filter on that
 * widget. One number drives it, m_progress, from 0 for plain to 1 for highlighted.
 * setHighlighted() starts the animation, whose values go to show(); that stores the progress,
 * adjusts the glow and requests a repaint, in which the filter paints the blend given by look().
 */
#include "shell/onboarding/highlight_surface.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>

namespace quorvantis::shell {

HighlightSurface::HighlightSurface(QWidget& owner, qreal radius, const Look& plain, const Look& highlighted,
                                   int durationMs, bool highlightedAtFirst)
    : QObject(&owner)
    , m_owner(owner)
    , m_radius(radius)
    , m_plain(plain)
    , m_highlighted(highlighted)
    , m_isHighlighted(highlightedAtFirst)
    , m_progress(highlightedAtFirst ? 1.0 : 0.0)
    , m_change(new QVariantAnimation(this)) {
    setObjectName(owner.objectName() + QStringLiteral("Highlight"));
    m_change->setObjectName(objectName() + QStringLiteral("Change"));
    m_change->setDuration(durationMs);
    connect(m_change, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { show(value.toReal()); });
    // The effect exists only if one of the looks glows, so m_glow may stay null. The owner takes
    // ownership of it, and it replaces an effect set earlier.
    if (plain.glow.alpha() > 0 || highlighted.glow.alpha() > 0) {
        m_glow = new QGraphicsDropShadowEffect(&owner);
        m_glow->setBlurRadius(18);
        m_glow->setOffset(0, 4);
        owner.setGraphicsEffect(m_glow);
    }
    owner.installEventFilter(this);
    show(m_progress);
}

void HighlightSurface::setHighlighted(bool highlighted) {
    // Repeating the current target leaves a running animation undisturbed.
    if (highlighted == m_isHighlighted) {
        return;
    }
    m_isHighlighted = highlighted;
    // A change of mind half-way turns back from where the look is, over the full time.
    m_change->stop();
    m_change->setStartValue(m_progress);
    m_change->setEndValue(highlighted ? 1.0 : 0.0);
    m_change->start();
}

// Blends both looks at the current progress. The border width changes linearly: from 1 to 3 at
// 0.25 it is 1.5.
HighlightSurface::Look HighlightSurface::look() const {
    return {mix(m_plain.fill, m_highlighted.fill, m_progress),
            mix(m_plain.border, m_highlighted.border, m_progress),
            m_plain.borderWidth + (m_highlighted.borderWidth - m_plain.borderWidth) * m_progress,
            mix(m_plain.glow, m_highlighted.glow, m_progress)};
}

QColor HighlightSurface::mix(const QColor& from, const QColor& to, qreal progress) {
    if (progress <= 0 || progress >= 1) {
        return progress <= 0 ? from : to;
    }
    // Weighted by opacity, so that from or to a transparent colour only the opacity changes.
    const qreal alpha = from.alphaF() + (to.alphaF() - from.alphaF()) * progress;
    // Nothing is visible at this point, and the division by alpha below needs a value above zero.
    if (alpha <= 0) {
        return Qt::transparent;
    }
    // Averages one channel by opacity. From transparent black to opaque red at 0.25, alpha is 0.25
    // and red is 1 * 1 * 0.25 / 0.25 = 1, so the colour is pure red and only faint. The clamp
    // removes rounding errors beyond the valid range.
    const auto channel = [&](qreal a, qreal b) {
        return std::clamp((a * from.alphaF() * (1 - progress) + b * to.alphaF() * progress) / alpha, 0.0,
                          1.0);
    };
    return QColor::fromRgbF(float(channel(from.redF(), to.redF())),
                            float(channel(from.greenF(), to.greenF())),
                            float(channel(from.blueF(), to.blueF())), float(alpha));
}

bool HighlightSurface::eventFilter(QObject* watched, QEvent* event) {
    // Painted before the owner paints its content on top.
    if (watched == &m_owner && event->type() == QEvent::Paint) {
        const Look now = look();
        QPainter painter(&m_owner);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(now.fill);
        if (now.borderWidth > 0 && now.border.alpha() > 0) {
            painter.setPen(QPen(now.border, now.borderWidth));
        } else {
            painter.setPen(Qt::NoPen);
        }
        // A stroke lies half on each side of its path, so a border of width 2 needs the rectangle
        // moved in by 1 to stay inside the owner.
        const qreal inset = now.borderWidth / 2;
        painter.drawRoundedRect(QRectF(m_owner.rect()).adjusted(inset, inset, -inset, -inset), m_radius,
                                m_radius);
    }
    // The paint event is not consumed, so the owner goes on to paint itself.
    return QObject::eventFilter(watched, event);
}

void HighlightSurface::show(qreal progress) {
    m_progress = progress;
    if (m_glow != nullptr) {
        const QColor glow = look().glow;
        m_glow->setColor(glow);
        // Once the glow has faded to nothing the effect is switched off, and the owner is drawn
        // directly.
        m_glow->setEnabled(glow.alpha() > 0);
    }
    m_owner.update();
    emit progressChanged(progress);
}

} // namespace quorvantis::shell

#include "moc_highlight_surface.cpp"
