/*
 * Paints a sidebar button by hand and fades its background when the mouse enters or leaves. The
 * state is two flags: selection, set once in the constructor, and hover. From them the target
 * functions derive the colours, and setHovered starts an animation whose ticks blend from the
 * colours on screen to those targets and ask for a repaint. paintEvent only reads the blended
 * result, while the icon and label colours follow the selection without a fade.
 */
#include "shell/sidebar/sidebar_nav_item.h"

#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace quorvantis::shell {

namespace {

using framework::Palette;

constexpr int kPaddingHorizontal = 16;
constexpr int kPaddingVertical = 12;
constexpr int kIconGap = 12;

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

QColor blend(const QColor& from, const QColor& to, double t) {
    const auto mix = [t](float a, float b) {
        return a + (b - a) * static_cast<float>(t);
    };
    // Through the colour with its alpha applied, so a fade from transparent does not pass through black.
    const float alpha = mix(from.alphaF(), to.alphaF());
    // Nothing is visible at this point of the fade, as with the border of an unselected entry;
    // returning here keeps the division below away from zero.
    if (alpha <= 0) {
        return withAlpha(to, 0);
    }
    // From white at alpha 0 to white at 0.04, halfway: (0 + 0.04) / 2 = 0.02, divided by the alpha
    // 0.02, gives 1, so the colour stays white.
    const auto channel = [&](float a, float aAlpha, float b, float bAlpha) {
        return mix(a * aAlpha, b * bAlpha) / alpha;
    };
    return QColor::fromRgbF(channel(from.redF(), from.alphaF(), to.redF(), to.alphaF()),
                            channel(from.greenF(), from.alphaF(), to.greenF(), to.alphaF()),
                            channel(from.blueF(), from.alphaF(), to.blueF(), to.alphaF()), alpha);
}

} // namespace

SidebarNavItem::SidebarNavItem(SidebarGlyph icon, const QString& label, bool selected,
                               std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_selected(selected)
    , m_onTap(std::move(onTap)) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    // A click does not take the focus; Tab does, and Space then acts as a click.
    setFocusPolicy(Qt::TabFocus);
    setFont(framework::TextStyles::sidebarItem(selected));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Starting at the targets shows the entry in its final colours at once; the m_from colours are
    // first filled in setHovered, the only place that starts the animation.
    m_background = targetBackground();
    m_border = targetBorder();
    m_animation.setDuration(animationMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        m_background = blend(m_fromBackground, targetBackground(), t);
        m_border = blend(m_fromBorder, targetBorder(), t);
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap) {
            m_onTap();
        }
    });
}

QColor SidebarNavItem::background() const {
    return m_background;
}

QColor SidebarNavItem::border() const {
    return m_border;
}

QColor SidebarNavItem::targetBackground() const {
    if (m_selected) {
        return withAlpha(Palette::gold, 0.08);
    }
    return withAlpha(Palette::white, m_hovered ? 0.04 : 0.0);
}

QColor SidebarNavItem::targetBorder() const {
    return m_selected ? withAlpha(Palette::gold, 0.15) : withAlpha(Palette::white, 0.0);
}

QColor SidebarNavItem::iconColour() const {
    return m_selected ? Palette::gold : Palette::sidebarMutedIcon;
}

QColor SidebarNavItem::labelColour() const {
    return m_selected ? Palette::white : Palette::sidebarMutedText;
}

QSize SidebarNavItem::sizeHint() const {
    const int height = std::max(iconSize, fontMetrics().height()) + 2 * kPaddingVertical;
    const int width = 2 * kPaddingHorizontal + iconSize + kIconGap + fontMetrics().horizontalAdvance(text());
    return {width, height};
}

QSize SidebarNavItem::minimumSizeHint() const {
    // Leaves out the label, so a layout may shrink the entry to 52 pixels; paintEvent then
    // shortens the text.
    return {2 * kPaddingHorizontal + iconSize, sizeHint().height()};
}

void SidebarNavItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel line is centred on its path: moved in by half a pixel, it covers whole pixels
    // and is not cut at the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(m_border.alpha() > 0 ? QPen(m_border, 1) : QPen(Qt::NoPen));
    painter.setBrush(m_background);
    painter.drawRoundedRect(frame, cornerRadius, cornerRadius);
    if (hasFocus()) {
        painter.setPen(QPen(withAlpha(Palette::gold, 0.6), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, cornerRadius, cornerRadius);
    }

    const QRect iconBox(kPaddingHorizontal, (height() - iconSize) / 2, iconSize, iconSize);
    // Boxes are computed left to right and then mirrored: in a right-to-left entry 200 wide, the
    // icon moves from x 16 to 200 - 16 - 20 = 164.
    const QRect visualIcon = QStyle::visualRect(layoutDirection(), rect(), iconBox);
    const bool mirrored = m_icon == SidebarGlyph::helpSupport && layoutDirection() == Qt::RightToLeft;
    paintSidebarGlyph(painter, m_icon, visualIcon, iconColour(), mirrored);

    const int textLeft = kPaddingHorizontal + iconSize + kIconGap;
    // Below 48 + 16 = 64 pixels there is no room for text, and max keeps the width from going
    // negative.
    const QRect textBox(textLeft, 0, std::max(0, width() - textLeft - kPaddingHorizontal), height());
    const QRect visualText = QStyle::visualRect(layoutDirection(), rect(), textBox);
    painter.setPen(labelColour());
    painter.setFont(font());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, visualText.width());
    painter.drawText(visualText, static_cast<int>(Qt::AlignVCenter | Qt::AlignLeading), shown);
}

void SidebarNavItem::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void SidebarNavItem::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void SidebarNavItem::setHovered(bool hovered) {
    if (m_hovered == hovered) {
        return;
    }
    // The flag changes before the animation starts because each tick asks the targets, which read
    // it. Starting from the colours drawn now lets a fade reversed halfway, at alpha 0.02, go back
    // from there without a jump.
    m_hovered = hovered;
    m_fromBackground = m_background;
    m_fromBorder = m_border;
    // start() does nothing on a running animation, so it is stopped first to run from 0 again.
    m_animation.stop();
    m_animation.start();
}

} // namespace quorvantis::shell

#include "moc_sidebar_nav_item.cpp"
