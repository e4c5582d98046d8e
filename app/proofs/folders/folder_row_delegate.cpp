/*
 * Paints the chooser's rows and works out where their expand arrows lie. Painting moves a cursor x
 * in left-to-right coordinates past guides, arrow, icon and text, and mirrors each rectangle only
 * when it is drawn, so one layout serves both directions. The arrow's slot comes from the same
 * constants in paint() and arrowRect(), which lets a click be tested against what was drawn. What
 * depends on the chooser's state is asked through the Look callbacks at each paint.
 */
#include "proofs/folders/folder_row_delegate.h"

#include "notarisation/models/folder_color.h"
#include "proofs/folders/folder_glyphs.h"
#include "proofs/folders/folder_row_model.h"
#include "proofs/folders/move_to_folder_state.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace quorvantis::proofs {

namespace {

constexpr int kOuterMargin = 4;
constexpr int kInnerPadding = 10;
constexpr int kGuideWidth = 16;
constexpr int kArrowSlot = 22;
constexpr int kTileSide = 32;
constexpr int kGlyphSide = 18;
constexpr int kGap = 10;
constexpr int kCheckSide = 20;

QColor withAlpha(QColor color, double opacity) {
    color.setAlphaF(float(opacity));
    return color;
}

// The row's rect inside the list, with its margins: the selection's tile.
QRect tileRect(const QRect& row) {
    return row.adjusted(kOuterMargin, 2, -kOuterMargin, -2);
}

// The left edge of the arrow slot in a left-to-right row.
int arrowLeft(const QRect& row, int depth) {
    // Depth 2 in a row starting at 0 gives 4 + 10 + 2 * 16 = 46. paint() reaches the same x step
    // by step, so the two must change together.
    return tileRect(row).left() + kInnerPadding + depth * kGuideWidth;
}

} // namespace

FolderRowDelegate::FolderRowDelegate(const FolderRowModel& model, Look look, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_look(std::move(look)) {}

bool FolderRowDelegate::hasArrow(const FolderTreeNode& node, bool searching) {
    // True implies that node.id has a value, so callers may dereference it after this check.
    return !searching && node.id && node.hasChildren;
}

QRect FolderRowDelegate::arrowRect(const QRect& rowRect, const FolderTreeNode& node,
                                   Qt::LayoutDirection direction) {
    const QRect ltr(arrowLeft(rowRect, node.depth), rowRect.top(), kArrowSlot, rowRect.height());
    return QStyle::visualRect(direction, rowRect, ltr);
}

QSize FolderRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The height depends on the mode alone and not on the row, as a list with uniform item sizes
    // needs.
    return {option.rect.width(), m_look.searching() ? kSearchRowHeight : kTreeRowHeight};
}

void FolderRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // rowAt() does not check its range, so the index must belong to the model's current rows.
    const FolderTreeNode& node = m_model.rowAt(index.row());
    const bool searching = m_look.searching();
    const bool selected = m_look.selected(node);
    const QColor color = notarisation::parseFolderColor(node.colorHex);
    const QRect row = option.rect;
    const Qt::LayoutDirection direction = option.direction;
    const auto visual = [&](const QRect& ltr) {
        return QStyle::visualRect(direction, row, ltr);
    };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect tile = tileRect(row);
    if (selected) {
        QPainterPath shape;
        // Half a pixel inwards, so the 1 pixel outline falls on whole pixels inside the tile.
        shape.addRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter->fillPath(shape, withAlpha(color, 0.08));
        painter->setPen(QPen(withAlpha(color, 0.30), 1));
        painter->drawPath(shape);
    } else if (option.state & QStyle::State_MouseOver) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(tile), 10, 10);
        painter->fillPath(shape, withAlpha(framework::Palette::ink, 0.03));
    }

    int x = tile.left() + kInnerPadding;
    if (!searching) {
        painter->setPen(QPen(framework::Palette::lightBorder, 1));
        // One line per level above the row, in the middle of its 16 pixel step: depth 2 draws at x
        // + 8 and x + 24. They span the whole row height, so the lines of adjacent rows meet.
        for (int level = 0; level < node.depth; ++level) {
            const QRect guide =
                visual(QRect(x + level * kGuideWidth + kGuideWidth / 2, row.top(), 1, row.height()));
            painter->drawLine(guide.topLeft(), guide.bottomLeft());
        }
        x += node.depth * kGuideWidth;
        if (hasArrow(node, searching)) {
            const QRect slot = visual(QRect(x, row.top(), kArrowSlot, row.height()));
            const QRectF glyph(QPointF(slot.center()) - QPointF(8, 8), QSizeF(16, 16));
            painter->save();
            // The origin moves to the arrow's centre so that the mirroring and the turn happen
            // about it.
            painter->translate(glyph.center());
            const qreal angle = m_look.arrowAngle(*node.id);
            // In a right-to-left row the arrow points left and turns the other way to point down.
            if (direction == Qt::RightToLeft) {
                painter->scale(-1, 1);
            }
            painter->rotate(angle);
            paintFolderGlyph(*painter, QRectF(-8, -8, 16, 16), framework::Palette::mutedText,
                             FolderGlyph::chevron);
            painter->restore();
        }
        // The slot is taken even by rows with no arrow, which keeps the icons of one depth in
        // line.
        x += kArrowSlot;
    }

    const QRect iconTile = visual(QRect(x, row.center().y() - kTileSide / 2, kTileSide, kTileSide));
    QPainterPath iconShape;
    iconShape.addRoundedRect(QRectF(iconTile), 8, 8);
    painter->fillPath(iconShape, withAlpha(color, 0.10));
    paintFolderGlyph(
        *painter,
        QRectF(QPointF(iconTile.center()) - QPointF(kGlyphSide / 2.0 - 0.5, kGlyphSide / 2.0 - 0.5),
               QSizeF(kGlyphSide, kGlyphSide)),
        color, node.id ? FolderGlyph::folder : FolderGlyph::root);
    x += kTileSide + kGap;

    const int right = tile.right() - kInnerPadding;
    const int textRight = selected ? right - kCheckSide - kGap : right;
    // In the tree a 360 pixel row at depth 1 has x = 94 and right = 345, leaving 251 pixels, or
    // 221 when the check mark and its gap take 30. Deep rows in a narrow list stop at 0.
    const int textWidth = std::max(0, textRight - x);
    // The root can match a search too, but it has no parent path to show.
    const bool secondLine = searching && node.id;
    QFont nameFont = framework::TextStyles::body();
    // Set before the metrics are taken, since bold text measures differently and must be elided by
    // its own widths.
    nameFont.setBold(selected);
    const QFontMetrics nameMetrics(nameFont);
    const QFont pathFont = framework::TextStyles::caption();
    const QFontMetrics pathMetrics(pathFont);
    const int textHeight = nameMetrics.height() + (secondLine ? 2 + pathMetrics.height() : 0);
    const int top = row.center().y() - textHeight / 2;
    // The rects are mirrored already: the text keeps to the icon's side whatever its own direction.
    const Qt::Alignment align = Qt::AlignVCenter | Qt::AlignAbsolute |
                                (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);

    painter->setFont(nameFont);
    painter->setPen(selected ? color : framework::Palette::ink);
    const QRect nameRect = visual(QRect(x, top, textWidth, nameMetrics.height()));
    painter->drawText(nameRect, align, nameMetrics.elidedText(node.name, Qt::ElideRight, textWidth));
    if (secondLine) {
        painter->setFont(pathFont);
        painter->setPen(framework::Palette::mutedText);
        const QRect pathRect =
            visual(QRect(x, top + nameMetrics.height() + 2, textWidth, pathMetrics.height()));
        // The path is the parent's, as the folder's own name is already above it; a top-level
        // folder shows just the root's name.
        painter->drawText(pathRect, align,
                          pathMetrics.elidedText(m_look.pathOf(node.parentId), Qt::ElideRight, textWidth));
    }
    if (selected) {
        const QRect check =
            visual(QRect(right - kCheckSide, row.center().y() - kCheckSide / 2, kCheckSide, kCheckSide));
        paintFolderGlyph(*painter, QRectF(check), color, FolderGlyph::check);
    }
    painter->restore();
}

} // namespace quorvantis::proofs

#include "moc_folder_row_delegate.cpp"
