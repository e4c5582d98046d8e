#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorvantis::shell {

// A rainbow bar that yields muted tones of any hue: a tap or a horizontal drag picks the hue under the
// pointer; a round thumb shows the hue of the chosen colour.
class HueBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 14;
    static constexpr int thumbSize = 18;
    static constexpr int unboundedWidth = 280;
    static constexpr double saturation = 0.65;
    static constexpr double value = 0.75;

    explicit HueBar(std::function<void(const QColor&)> picked, QWidget* parent = nullptr);

    // The opaque muted colour at x of a bar width wide (x clamped to the bar); none when the bar has no
    // width.
    static std::optional<QColor> colourAt(double x, double width);
    // The thumb's left edge for colour on a bar width wide.
    static double thumbLeft(const QColor& colour, double width);

    void setColour(const QColor& colour);
    double thumbLeft() const { return thumbLeft(m_colour, width()); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pick(double x);

    std::function<void(const QColor&)> m_picked;
    QColor m_colour;
};

} // namespace quorvantis::shell
