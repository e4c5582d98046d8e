#pragma once

#include <QAbstractButton>
#include <QColor>

namespace quorvantis::shell {

// One round colour of a palette; a selected one has a dark ring and a soft glow in its own colour.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int diameter = 32;
    // Room around the circle for the glow; the palette's spacing takes it into account.
    static constexpr int glowMargin = 4;

    explicit ColorSwatch(const QColor& colour, QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    bool m_selected = false;
};

} // namespace quorvantis::shell
