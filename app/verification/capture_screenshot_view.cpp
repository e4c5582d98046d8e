/*
 * Decodes a screenshot once, when the view is built, and paints it scaled to whatever size the
 * layout gives.
 */
#include "verification/capture_screenshot_view.h"

#include <QPainter>

namespace quorvantis::verification {

CaptureScreenshotView::CaptureScreenshotView(const QByteArray& bytes, QWidget* parent)
    : QWidget(parent)
    , m_image(QImage::fromData(bytes)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth() only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int CaptureScreenshotView::heightForWidth(int width) const {
    // Multiplying first keeps the integer division exact enough: 1280 x 720 at width 400 gives 400
    // * 720 / 1280 = 225, while 400 / 1280 would already be 0.
    return m_image.isNull() || m_image.width() == 0 ? 0 : width * m_image.height() / m_image.width();
}

QSize CaptureScreenshotView::sizeHint() const {
    const int width = 400;
    return {width, heightForWidth(width)};
}

void CaptureScreenshotView::paintEvent(QPaintEvent*) {
    if (m_image.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize size = m_image.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, m_image);
}

} // namespace quorvantis::verification
