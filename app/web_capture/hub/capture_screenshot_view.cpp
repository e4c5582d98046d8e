/*
 * Loads a screenshot once, on construction, and paints it scaled to the widget's own rectangle.
 * Whether m_image is null decides the object name, the height and what is painted, so the three
 * agree.
 */
#include "web_capture/hub/capture_screenshot_view.h"

#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace quorvantis::web_capture {

namespace {
constexpr int kPlaceholderHeight = 140;
constexpr qreal kRadius = 8;
constexpr int kPlaceholderSymbolSize = 32;
} // namespace

CaptureScreenshotView::CaptureScreenshotView(const QString& path, QWidget* parent)
    : QWidget(parent) {
    // A file that exists but cannot be decoded leaves m_image null too, and so shows the
    // placeholder.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        m_image.load(path);
    }
    setObjectName(showsPlaceholder() ? QStringLiteral("captureScreenshotPlaceholder")
                                     : QStringLiteral("captureScreenshot"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

int CaptureScreenshotView::heightForWidth(int width) const {
    if (showsPlaceholder() || m_image.width() == 0) {
        return kPlaceholderHeight;
    }
    // Multiplying first keeps the ratio exact, and 64 bits keep a tall page from overflowing int:
    // 480 wide for a 1920 x 1080 image gives 480 * 1080 / 1920 = 270.
    return static_cast<int>(static_cast<qint64>(width) * m_image.height() / m_image.width());
}

QSize CaptureScreenshotView::sizeHint() const {
    const int width = 480;
    return {width, heightForWidth(width)};
}

void CaptureScreenshotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    QPainterPath rounded;
    rounded.addRoundedRect(area, kRadius, kRadius);
    // The clip comes before any drawing, so that the grey fill and the image both get the rounded
    // corners.
    painter.setClipPath(rounded);
    if (showsPlaceholder()) {
        painter.fillRect(area, framework::Palette::placeholderGrey);
        QFont symbolFont = framework::TextStyles::body();
        symbolFont.setPixelSize(kPlaceholderSymbolSize);
        painter.setFont(symbolFont);
        painter.setPen(framework::Palette::mutedText);
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("▣"));
        return;
    }
    painter.drawImage(area, m_image);
}

} // namespace quorvantis::web_capture
