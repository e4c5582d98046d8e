#pragma once

#include <QRectF>
#include <functional>

class QPaintDevice;
class QPainter;

namespace quorvantis::proofs {

// One unbreakable piece of a flowing page: it says how tall it is at a width and paints itself into a
// rectangle of that width.
struct PdfBlock {
    std::function<qreal(QPaintDevice* device, qreal width)> height;
    std::function<void(QPainter& painter, const QRectF& area)> paint;
    // A section title stays on the page of what follows it.
    bool keepWithNext = false;
};

} // namespace quorvantis::proofs
