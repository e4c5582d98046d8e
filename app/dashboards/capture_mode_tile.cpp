/*
 * Builds a tappable card whose contents are laid out once in the constructor, while its height and
 * glow follow its size. heightForWidth() holds the ratio in one place and resizeEvent() applies it
 * as a fixed height. paintEvent() lays the glow over what TappableCard has painted and beneath the
 * child labels, which Qt paints after their parent.
 */
#include "dashboards/capture_mode_tile.h"

#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/elided_label.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

namespace quorvantis::dashboards {

namespace {

constexpr int kIconBox = 36;
constexpr qreal kGlowRadius = 90;
constexpr qreal kCornerRadius = 12;

// Made without a parent: the layout it is added to hands it to the tile.
framework::ElidedLabel* oneLine(const QString& objectName, const QString& text, const QFont& font,
                                const QColor& colour) {
    auto* label = new framework::ElidedLabel(text);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return label;
}

} // namespace

CaptureModeTile::CaptureModeTile(const QString& objectName, const QString& symbol, const QString& label,
                                 const QString& title, const QString& subtitle, QWidget* parent)
    : TappableCard(objectName, parent) {
    using framework::Palette;
    setAccessibleName(title);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(4);
    auto* head = new QHBoxLayout();
    head->setSpacing(10);
    auto* icon = new framework::PlainLabel(symbol);
    icon->setObjectName(objectName + QStringLiteral("Icon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(kIconBox, kIconBox);
    // A copy, so the palette's gold keeps its own opacity; HexArgb then writes the alpha, which a
    // plain name() would drop.
    QColor tint = Palette::gold;
    tint.setAlphaF(0.16f);
    icon->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 10px;").arg(tint.name(QColor::HexArgb)));
    head->addWidget(icon);
    QFont small = framework::TextStyles::sidebarSection();
    auto* mode = oneLine(objectName + QStringLiteral("Label"), label, small, Palette::gold.darker(130));
    head->addWidget(mode, 1);
    column->addLayout(head);
    // Takes the spare height, so title and subtitle sit at the bottom whatever height the ratio
    // gives.
    column->addStretch();
    QFont bold = framework::TextStyles::body();
    bold.setBold(true);
    column->addWidget(oneLine(objectName + QStringLiteral("Title"), title, bold, Palette::ink));
    column->addWidget(oneLine(objectName + QStringLiteral("Subtitle"), subtitle,
                              framework::TextStyles::caption(), Palette::mutedText));
}

int CaptureModeTile::heightForWidth(int width) const {
    // 270 wide gives 200 high; 200 wide gives 148.15, rounded to 148.
    return static_cast<int>(std::lround(width / kAspectRatio));
}

void CaptureModeTile::resizeEvent(QResizeEvent* event) {
    TappableCard::resizeEvent(event);
    const int wanted = heightForWidth(event->size().width());
    // setFixedHeight() brings a second resize at the same width; the height then equals wanted,
    // which ends the recursion.
    if (height() != wanted) {
        setFixedHeight(wanted);
    }
}

void CaptureModeTile::paintEvent(QPaintEvent* event) {
    TappableCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
    // Keeps the rectangular fill below inside the rounded corners, one pixel in from each edge.
    painter.setClipPath(shape);
    const QPointF corner = layoutDirection() == Qt::RightToLeft ? QPointF(0, 0) : QPointF(width(), 0);
    QRadialGradient glow(corner, kGlowRadius);
    QColor gold = framework::Palette::gold;
    gold.setAlphaF(0.18f);
    glow.setColorAt(0, gold);
    // The same gold at zero opacity; past the radius this last colour goes on, so the fill leaves
    // the rest of the tile as it was.
    gold.setAlphaF(0);
    glow.setColorAt(1, gold);
    painter.fillRect(rect(), glow);
}

} // namespace quorvantis::dashboards

#include "moc_capture_mode_tile.cpp"
