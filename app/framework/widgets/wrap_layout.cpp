/*
 * Flows items into rows, with arrange() as the single routine behind both measuring and placing.
 * heightForWidth() runs it without touching the items, and setGeometry() runs it again to place
 * them, so both break the rows alike for the same width. The layout owns its items until takeAt()
 * hands one out.
 */
#include "widgets/wrap_layout.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace quorvantis::framework {

WrapLayout::WrapLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout() {
    // Deletes what is still in the layout; an item already taken belongs to its caller.
    for (QLayoutItem* item : m_items) {
        delete item;
    }
}

void WrapLayout::addItem(QLayoutItem* item) {
    m_items.push_back(item);
}

QLayoutItem* WrapLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? m_items[std::size_t(index)] : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = m_items[std::size_t(index)];
    m_items.erase(m_items.begin() + index);
    return item;
}

int WrapLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::sizeHint() const {
    // One row of everything is what the items would like best.
    const QMargins margins = contentsMargins();
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        // The gap is added only between items: widths of 40 and 60 with a spacing of 8 make 108.
        width += item->sizeHint().width() + (width > 0 ? m_horizontalSpacing : 0);
        height = std::max(height, item->sizeHint().height());
    }
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

QSize WrapLayout::minimumSize() const {
    // The widest item alone on its row.
    const QMargins margins = contentsMargins();
    QSize size;
    for (const QLayoutItem* item : m_items) {
        size = size.expandedTo(item->minimumSize());
    }
    // No row can be narrower than its widest item, so anything less would cut that item off.
    return size.grownBy(margins);
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const Qt::LayoutDirection direction =
        parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        const QSize size = item->sizeHint();
        // The first item of a row stays even if it is too wide, or it would wrap forever to no
        // use. The 1 is there because QRect::right() is the last pixel inside. In an area 100 wide
        // with a spacing of 8, items of 40 and 50 end at 98 and fit; a third starting at 106
        // wraps.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + m_verticalSpacing;
            rowHeight = 0;
        }
        if (place) {
            // Positions are counted from the left and mirrored only here, so the wrapping is the
            // same in both directions.
            item->setGeometry(QStyle::visualRect(direction, area, QRect(QPoint(x, y), size)));
        }
        x += size.width() + m_horizontalSpacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    const QMargins margins = contentsMargins();
    // y already includes the top margin, so only the bottom one is added. Without items the result
    // is the two margins.
    return y + rowHeight - rect.y() + margins.bottom();
}

} // namespace quorvantis::framework
