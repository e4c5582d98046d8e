/*
 * Draws an image scaled to the widget's width, or what replaces it when there is none.
 * heightForWidth() turns an offered width into the matching height, and sizeHint() asks it for the
 * preferred width. paintEvent() then works from the size really given, which may differ, and makes
 * the same choice between image, placeholder and nothing.
 */
#include "widgets/screenshot_view.h"

#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvantis::framework {

namespace {
constexpr int kPlaceholderHeight = 140;
constexpr qreal kRadius = 8;
constexpr int kPlaceholderSymbolSize = 32;
constexpr int kPreferredWidth = 480;
} // namespace

ScreenshotView::ScreenshotView(QImage image, WithoutImage withoutImage, QWidget* parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_withoutImage(withoutImage) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ScreenshotView::heightForWidth(int width) const {
    if (!hasImage()) {
        return m_withoutImage == WithoutImage::showsPlaceholder ? kPlaceholderHeight : 0;
    }
    // The product is taken in 64 bits so that it can't overflow before the division; hasImage()
    // has ruled out a zero width. A 1920 x 1080 image at width 480 gives 270.
    return static_cast<int>(static_cast<qint64>(width) * m_image.height() / m_image.width());
}

QSize ScreenshotView::sizeHint() const {
    return {kPreferredWidth, heightForWidth(kPreferredWidth)};
}

void ScreenshotView::paintEvent(QPaintEvent*) {
    if (!hasImage() && m_withoutImage == WithoutImage::takesNoRoom) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!hasImage()) {
        QPainterPath rounded;
        rounded.addRoundedRect(rect(), kRadius, kRadius);
        // The clip must be set before the fill, which would otherwise paint square corners.
        painter.setClipPath(rounded);
        painter.fillRect(rect(), Palette::placeholderGrey);
        QFont symbolFont = TextStyles::body();
        symbolFont.setPixelSize(kPlaceholderSymbolSize);
        painter.setFont(symbolFont);
        painter.setPen(Palette::mutedText);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("▣"));
        return;
    }
    // The layout may give other than the height asked for: the picture stays whole and centred.
    const QSize size = m_image.size().scaled(this->size(), Qt::KeepAspectRatio);
    // In a 480 x 300 widget a 1920 x 1080 image becomes 480 x 270 and starts at y = 15. The
    // corners are rounded on this target, not on the widget's edges.
    const QRectF target(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
    QPainterPath rounded;
    rounded.addRoundedRect(target, kRadius, kRadius);
    painter.setClipPath(rounded);
    painter.drawImage(target, m_image);
}

} // namespace quorvantis::framework

#include "moc_screenshot_view.cpp"
