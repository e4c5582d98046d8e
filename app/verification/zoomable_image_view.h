#pragma once

#include <QGraphicsView>

class QGraphicsPixmapItem;

namespace quorvantis::verification {

// An image fitted inside the view with its aspect kept; the wheel zooms it up to four times that fit and
// dragging pans it. An image that does not decode leaves the view empty.
class ZoomableImageView : public QGraphicsView {
    Q_OBJECT

public:
    static constexpr double kMaxZoom = 4.0;

    explicit ZoomableImageView(const QByteArray& bytes, QWidget* parent = nullptr);

    bool hasImage() const { return m_item != nullptr; }
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void applyTransform();

    QGraphicsPixmapItem* m_item = nullptr;
    double m_zoom = 1.0;
};

} // namespace quorvantis::verification
