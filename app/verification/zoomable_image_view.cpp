/*
 * Decodes the image bytes once into a scene item and afterwards changes only the view's scale.
 * Wheel turns and setZoom share one clamp, and a resize works out the fit again while m_zoom
 * stays, so zoom is relative to the current fit and not to the image's own pixels.
 */
#include "verification/zoomable_image_view.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace quorvantis::verification {

ZoomableImageView::ZoomableImageView(const QByteArray& bytes, QWidget* parent)
    : QGraphicsView(parent) {
    setObjectName(QStringLiteral("archiveEntryImage"));
    setScene(new QGraphicsScene(this));
    setFrameShape(QFrame::NoFrame);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    const QImage image = QImage::fromData(bytes);
    if (!image.isNull()) {
        m_item = scene()->addPixmap(QPixmap::fromImage(image));
        scene()->setSceneRect(m_item->boundingRect());
    }
}

void ZoomableImageView::setZoom(double zoom) {
    m_zoom = std::clamp(zoom, 1.0, kMaxZoom);
    applyTransform();
}

void ZoomableImageView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    applyTransform();
}

void ZoomableImageView::wheelEvent(QWheelEvent* event) {
    // An ordinary wheel notch is 120 units and 1.0015^120 is about 1.197, so one notch up enlarges
    // by nearly 20% and one notch down undoes it, unless the clamp in setZoom cut in between.
    setZoom(m_zoom * std::pow(1.0015, event->angleDelta().y()));
    event->accept();
}

void ZoomableImageView::applyTransform() {
    if (m_item == nullptr) {
        return;
    }
    const QRectF bounds = m_item->boundingRect();
    // An empty image rectangle would make the divisions below divide by zero.
    if (bounds.isEmpty() || viewport()->width() <= 0) {
        return;
    }
    // The smaller ratio lets both sides fit: a 1600x900 image in an 800x600 viewport gives
    // min(0.5, 0.667) = 0.5, and zoom 2 then draws it at scale 1.0.
    const double fit = std::min(viewport()->width() / bounds.width(), viewport()->height() / bounds.height());
    setTransform(QTransform::fromScale(fit * m_zoom, fit * m_zoom));
}

} // namespace quorvantis::verification

#include "moc_zoomable_image_view.cpp"
