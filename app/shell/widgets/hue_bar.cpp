/*
 * Maps a horizontal position to a hue and back. Press and drag go through pick, which turns the
 * position into a colour and hands it to the callback without storing it; the thumb moves only
 * when the owner answers with setColour. The bar is painted in full-strength hues, while the
 * colours reported are muted.
 */
#include "shell/widgets/hue_bar.h"

#include "theme/palette.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace quorvantis::shell {

HueBar::HueBar(std::function<void(const QColor&)> picked, QWidget* parent)
    : QWidget(parent)
    , m_picked(std::move(picked)) {
    setObjectName(QStringLiteral("japandiHueBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(thumbSize);
    setCursor(Qt::PointingHandCursor);
}

std::optional<QColor> HueBar::colourAt(double x, double width) {
    // Written as a negation so that NaN is turned away along with zero and negative widths.
    if (!(width > 0)) {
        return std::nullopt;
    }
    const double t = std::clamp(x / width, 0.0, 1.0);
    // Through RGB at once, so the colour is the 8-bit one that is reported and shown.
    return QColor::fromRgba(QColor::fromHsvF(float(t), float(saturation), float(value)).rgba());
}

double HueBar::thumbLeft(const QColor& colour, double width) {
    // Greys have no hue; they sit at hue 0.
    const double hue = std::max(0.0, double(colour.hsvHueF())) * 360;
    // Centres the thumb on the hue but keeps it inside the bar: at width 280, hue 180 gives 140 -
    // 9 = 131 and hue 0 gives 0, not -9. The inner max keeps the clamp's range valid on a bar
    // narrower than the thumb.
    return std::clamp(hue / 360 * width - thumbSize / 2.0, 0.0, std::max(0.0, width - thumbSize));
}

void HueBar::setColour(const QColor& colour) {
    m_colour = colour;
    update();
}

QSize HueBar::sizeHint() const {
    return {unboundedWidth, thumbSize};
}

void HueBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(0, (height() - barHeight) / 2.0, width(), barHeight);
    QLinearGradient rainbow(bar.topLeft(), bar.topRight());
    const QColor stops[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::red};
    for (int i = 0; i < 7; ++i) {
        // Seven stops, 60 degrees of hue apart, with red at both ends to close the circle.
        rainbow.setColorAt(i / 6.0, stops[i]);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(rainbow);
    painter.drawRoundedRect(bar, barHeight / 2.0, barHeight / 2.0);

    const QRectF thumb(thumbLeft(), (height() - thumbSize) / 2.0, thumbSize, thumbSize);
    painter.setPen(QPen(framework::Palette::ink, 1.5));
    painter.setBrush(framework::Palette::white);
    // Half the pen's width on each side, so the outline stays within the thumb's square.
    painter.drawEllipse(thumb.adjusted(0.75, 0.75, -0.75, -0.75));
}

void HueBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pick(event->position().x());
    }
}

void HueBar::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no single button, so the held ones are tested. A drag may leave the bar;
    // colourAt clamps it.
    if (event->buttons() & Qt::LeftButton) {
        pick(event->position().x());
    }
}

void HueBar::pick(double x) {
    if (const std::optional<QColor> colour = colourAt(x, width())) {
        m_picked(*colour);
    }
}

} // namespace quorvantis::shell

#include "moc_hue_bar.cpp"
