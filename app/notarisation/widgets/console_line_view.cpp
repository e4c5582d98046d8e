/*
 * Draws equally high rows straight from the scroll position, with no widget per line. append and
 * resizeEvent both refresh the scroll range, and paintEvent turns the bar's value into row
 * numbers. Appending does not scroll, so whoever owns the view must move the bar.
 */
#include "notarisation/widgets/console_line_view.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace quorvantis::notarisation {

namespace {

constexpr int kSidePadding = 12;
constexpr int kTopPadding = 10;

} // namespace

// The font must be sized in pixels: pixelSize() is -1 for one sized in points, and paintEvent
// divides by the row height made from it.
ConsoleLineView::ConsoleLineView(const QFont& font, double lineHeightFactor, ColourOf colourOf,
                                 QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_colourOf(std::move(colourOf))
    , m_rowHeight(int(std::ceil(font.pixelSize() * lineHeightFactor))) {
    setFont(font);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(m_rowHeight);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

void ConsoleLineView::append(const QString& line) {
    m_lines.push_back(line);
    updateRange();
    viewport()->update();
}

void ConsoleLineView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

void ConsoleLineView::updateRange() {
    const int content = int(m_lines.size()) * m_rowHeight + 2 * kTopPadding;
    verticalScrollBar()->setPageStep(viewport()->height());
    // The range is 0 while everything fits, which also hides the bar.
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
}

void ConsoleLineView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    // At value 0 the offset is -10, which puts row 0 ten pixels down.
    const int offset = verticalScrollBar()->value() - kTopPadding;
    const int count = int(m_lines.size());
    const int first = std::clamp(offset / m_rowHeight, 0, count);
    // The extra 1 includes a row cut by the bottom edge. With 18-pixel rows, offset 36 and height
    // 100, first is 2 and last is 136 / 18 + 1 = 8, so rows 2 to 7 are drawn.
    const int last = std::clamp((offset + viewport()->height()) / m_rowHeight + 1, first, count);
    const int width = viewport()->width() - 2 * kSidePadding;
    const QFontMetrics metrics(font());
    for (int row = first; row < last; ++row) {
        const QString& line = m_lines[std::size_t(row)];
        painter.setPen(m_colourOf(line));
        const QRect rect(kSidePadding, row * m_rowHeight - offset, width, m_rowHeight);
        painter.drawText(rect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         metrics.elidedText(line, Qt::ElideRight, width));
    }
    m_paintedRows = {first, last};
}

} // namespace quorvantis::notarisation

#include "moc_console_line_view.cpp"
