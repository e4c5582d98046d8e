/*
 * Shows captured pages as a horizontally scrolling row that grows at its end. setCaptures compares
 * the incoming lists with m_count and builds an item for each new index; the item gets its picture
 * once, from thumbnail, and later calls leave it alone. The two lists are parallel: index i in
 * both belongs to the same capture.
 */
#include "web_capture/capture/capture_strip.h"

#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/elided_label.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

namespace quorvantis::web_capture {

namespace {

using framework::Palette;

// Bitmap pixels per logical pixel: an 80 x 60 thumbnail is painted on a 160 x 120 pixmap, which
// keeps it sharp on dense screens.
constexpr qreal kPixelRatio = 2.0;
constexpr qreal kRadius = 6.0;

QWidget* stripItem(int index, const WebConstatCapture& capture, const QByteArray& png) {
    auto* item = new QWidget();
    item->setObjectName(QStringLiteral("webConstatStripItem%1").arg(index));
    item->setFixedWidth(CaptureStrip::kThumbWidth);
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* image = new QLabel();
    image->setObjectName(QStringLiteral("webConstatStripThumb%1").arg(index));
    image->setFixedSize(CaptureStrip::kThumbWidth, CaptureStrip::kThumbHeight);
    image->setPixmap(CaptureStrip::thumbnail(png));
    column->addWidget(image);
    // The page's own address: shown as text, whatever it holds.
    auto* host = new framework::ElidedLabel(QUrl(capture.url).host());
    host->setObjectName(QStringLiteral("webConstatStripHost%1").arg(index));
    host->setFont(framework::TextStyles::caption());
    host->setFixedWidth(CaptureStrip::kThumbWidth);
    host->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    column->addWidget(host);
    return item;
}

} // namespace

CaptureStrip::CaptureStrip(QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(QStringLiteral("webConstatStrip"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("webConstatStripContent"));
    m_row = new QHBoxLayout(content);
    m_row->setContentsMargins(16, 10, 16, 10);
    m_row->setSpacing(kSpacing);
    // The stretch stays last, since items go in at indexes before it, and it takes up the spare
    // width so that they stay packed together.
    m_row->addStretch(1);
    setWidget(content);
    // The extra 58 pixels hold the row's margins (10 + 10) and the item's gap (4), leaving 34 for
    // the host line and the scroll bar.
    setFixedHeight(kThumbHeight + 58);
    setStyleSheet(QStringLiteral("#webConstatStrip, #webConstatStripContent { background: %1; }"
                                 " #webConstatStrip { border-top: 1px solid %2; }")
                      .arg(Palette::white.name(), Palette::lightBorder.name()));
}

void CaptureStrip::setCaptures(const std::vector<WebConstatCapture>& captures,
                               const std::vector<QByteArray>& screenshots) {
    // Captures are only ever added, so only the new ones need an item.
    const int wanted = static_cast<int>(std::min(captures.size(), screenshots.size()));
    for (int i = m_count; i < wanted; ++i) {
        m_row->insertWidget(i, stripItem(i, captures[i], screenshots[i]));
    }
    // The count never falls, so a shorter list removes nothing and a later call does not insert
    // the same index twice.
    m_count = std::max(m_count, wanted);
}

QPixmap CaptureStrip::thumbnail(const QByteArray& png) {
    const QSize size(kThumbWidth, kThumbHeight);
    QPixmap pixmap(size * kPixelRatio);
    // Set before the painter opens, so that all drawing below is in logical units of 80 x 60.
    pixmap.setDevicePixelRatio(kPixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(QPointF(0, 0), size), kRadius, kRadius);
    painter.setClipPath(rounded);
    // This fill remains as the placeholder when the bytes do not decode as a PNG, empty bytes
    // included.
    painter.fillRect(QRectF(QPointF(0, 0), size), Palette::lightBorder);
    const QImage image = QImage::fromData(png, "PNG");
    if (!image.isNull()) {
        // A 1600 x 900 screenshot scales to 213 x 120; source then starts at x = (213 - 160) / 2 =
        // 26 and takes the middle 160 x 120.
        const QImage scaled =
            image.scaled(size * kPixelRatio, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QSize drawn = size * kPixelRatio;
        const QRect source((scaled.width() - drawn.width()) / 2, (scaled.height() - drawn.height()) / 2,
                           drawn.width(), drawn.height());
        painter.drawImage(QRectF(QPointF(0, 0), size), scaled, source);
    }
    return pixmap;
}

} // namespace quorvantis::web_capture

#include "moc_capture_strip.cpp"
