#pragma once

#include <QGraphicsEffect>

namespace quorvantis::shell {

// Draws its widget faded and lowered by a share of its own height, without moving it in its layout:
// animating both to their rest values (opaque, in place) lets a row rise into view.
class FadeRiseEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(qreal lowering READ lowering WRITE setLowering)

public:
    // The largest lowering drawn; the area below the widget that it may paint into.
    static constexpr qreal kMaximumLowering = 0.15;

    explicit FadeRiseEffect(qreal opacity, qreal lowering, QObject* parent = nullptr);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    // A share of the widget's height, 0 in place.
    qreal lowering() const { return m_lowering; }
    void setLowering(qreal lowering);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_opacity;
    qreal m_lowering;
};

} // namespace quorvantis::shell
