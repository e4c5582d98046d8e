/*
 * Lays out a shortcut as one row: a painted badge, a title over a subtitle, and a chevron. The
 * public constructor delegates to the protected one, whose Subtitle argument alone separates the
 * wrapped form from the one-line form. Both pixmaps are painted once, for the direction given at
 * construction, so a later change of layout direction needs a new tile.
 */
#include "dashboards/home_shortcut_tile.h"

#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/elided_label.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {

constexpr int kBadgeSide = 40;
constexpr int kGlyphSide = 20;
constexpr int kChevronSide = 16;

// The disc is gold at 14 % opacity, so the card shows through it, and the glyph is painted on top
// in full gold.
QPixmap badge(shell::SidebarGlyph glyph, Qt::LayoutDirection direction) {
    QPixmap pixmap = framework::iconCanvas(kBadgeSide);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = framework::Palette::gold;
    tint.setAlphaF(0.14f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawEllipse(QRectF(0, 0, kBadgeSide, kBadgeSide));
    // Centres the glyph: (40 - 20) / 2.0 = 10, so it covers 10 to 30 on both axes. Dividing by 2.0
    // keeps the half pixel if the sides ever differ by an odd number.
    const qreal inset = (kBadgeSide - kGlyphSide) / 2.0;
    shell::paintSidebarGlyph(painter, glyph, QRectF(inset, inset, kGlyphSide, kGlyphSide),
                             framework::Palette::gold, direction == Qt::RightToLeft);
    return pixmap;
}

// Qt mirrors the order of a row from right to left but not a pixmap inside a label, so the arrow
// has two shapes. They mirror each other in the 16-wide box: each x becomes 16 - x, which moves
// the tip from 11 to 5.
QPixmap chevron(Qt::LayoutDirection direction) {
    QPixmap pixmap = framework::iconCanvas(kChevronSide);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(framework::Palette::mutedText, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (direction == Qt::RightToLeft) {
        painter.drawPolyline(QPolygonF({QPointF(10, 3), QPointF(5, 8), QPointF(10, 13)}));
    } else {
        painter.drawPolyline(QPolygonF({QPointF(6, 3), QPointF(11, 8), QPointF(6, 13)}));
    }
    return pixmap;
}

} // namespace

HomeShortcutTile::HomeShortcutTile(const QString& objectName, shell::SidebarGlyph glyph, const QString& title,
                                   const QString& subtitle, Qt::LayoutDirection direction, QWidget* parent)
    : HomeShortcutTile(objectName, glyph, title, subtitle, direction, Subtitle::wrapped, parent) {}

HomeShortcutTile::HomeShortcutTile(const QString& objectName, shell::SidebarGlyph glyph, const QString& title,
                                   const QString& subtitle, Qt::LayoutDirection direction, Subtitle lines,
                                   QWidget* parent)
    : TappableCard(objectName, parent) {
    // The tile is a single button, so its title serves as the name that assistive tools read.
    setAccessibleName(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* icon = new QLabel();
    icon->setObjectName(objectName + QStringLiteral("Icon"));
    icon->setPixmap(badge(glyph, direction));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QFont bold = framework::TextStyles::body();
    bold.setBold(true);
    texts->addWidget(
        framework::textLabel(objectName + QStringLiteral("Title"), title, bold, framework::Palette::ink));
    // Both branches give the subtitle the same object name, so a lookup by name works for either
    // form.
    if (lines == Subtitle::oneLine) {
        auto* line = new framework::ElidedLabel(subtitle);
        line->setObjectName(objectName + QStringLiteral("Subtitle"));
        line->setFont(framework::TextStyles::caption());
        line->setStyleSheet(QStringLiteral("color: %1;").arg(framework::Palette::mutedText.name()));
        texts->addWidget(line);
    } else {
        texts->addWidget(framework::textLabel(objectName + QStringLiteral("Subtitle"), subtitle,
                                              framework::TextStyles::caption(),
                                              framework::Palette::mutedText));
    }
    row->addLayout(texts, 1);
    auto* arrow = new QLabel();
    arrow->setPixmap(chevron(direction));
    row->addWidget(arrow, 0, Qt::AlignVCenter);
}

} // namespace quorvantis::dashboards

#include "moc_home_shortcut_tile.cpp"
