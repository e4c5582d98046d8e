/*
 * Lays out a paragraph of differently styled spans with QTextLayout, to measure it or to draw it.
 * The spans are joined into one text, and each style is laid over its own range of it. The layout
 * is built afresh on each call and not kept, so height and paint agree only for the same width and
 * equivalent devices. Line height and spacing come from the first span and hold for the whole
 * paragraph.
 */
#include "proofs/pdf/pdf_paragraph.h"

#include <QPainter>
#include <QTextOption>
#include <limits>

namespace quorvantis::proofs {

QString PdfParagraph::text() const {
    QString text;
    for (const PdfSpan& span : spans) {
        text += span.text;
    }
    return text;
}

qreal PdfParagraph::lineSpacing() const {
    return spans.empty() ? 0 : spans.front().style.lineSpacing;
}

// Resolved here: QTextLayout keeps a leading alignment on the left even in a right-to-left line.
Qt::Alignment PdfParagraph::visualAlignment() const {
    if (alignment & Qt::AlignAbsolute) {
        return alignment;
    }
    const bool rightToLeft = direction == Qt::RightToLeft;
    // In Qt, leading and left are the same flag, as are trailing and right. Without AlignAbsolute,
    // a left alignment in a right-to-left paragraph therefore ends up on the right.
    if (alignment & Qt::AlignLeading) {
        return (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    }
    if (alignment & Qt::AlignTrailing) {
        return (rightToLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute;
    }
    // Centred and justified text has no side to swap.
    return alignment;
}

qreal PdfParagraph::lineHeight() const {
    return spans.empty() ? 0 : spans.front().style.lineHeight;
}

std::unique_ptr<QTextLayout> PdfParagraph::layout(QPaintDevice* device, qreal width) const {
    QString text = this->text();
    // QTextLayout breaks a line at a separator, not at a newline. One character replaces one, so
    // the span ranges below still fit.
    text.replace(u'\n', QChar::LineSeparator);
    const QFont base =
        spans.empty()
            ? QFont()
            : spans.front().style.font.font(spans.front().style.size,
                                            spans.front().fallback ? &*spans.front().fallback : nullptr);
    auto layout = std::make_unique<QTextLayout>(text, base, device);
    QList<QTextLayout::FormatRange> formats;
    int start = 0;
    for (const PdfSpan& span : spans) {
        QTextLayout::FormatRange range;
        // Ranges follow the order in which text() joins the spans: "Hash: " and "ab12" cover 0 to
        // 6 and 6 to 10.
        range.start = start;
        range.length = int(span.text.size());
        range.format.setFont(
            span.style.font.font(span.style.size, span.fallback ? &*span.fallback : nullptr));
        range.format.setForeground(span.style.colour);
        formats << range;
        start += range.length;
    }
    layout->setFormats(formats);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(visualAlignment());
    // Lines break between words where possible, but a long run without spaces, such as a
    // fingerprint, breaks anywhere rather than overflow.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // Setting the width fills the line with text, so it must come before its height is read.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        // A line height of zero or less means the font's own. With 14 and a spacing of 2, lines
        // start at 0, 16 and 32.
        y += (lineHeight() > 0 ? lineHeight() : line.height()) + lineSpacing();
    }
    layout->endLayout();
    return layout;
}

qreal PdfParagraph::height(QPaintDevice* device, qreal width) const {
    if (text().isEmpty()) {
        return 0;
    }
    const auto laidOut = layout(device, width);
    const int lines = laidOut->lineCount();
    return lines == 0 ? 0 : laidOut->lineAt(lines - 1).rect().bottom();
}

qreal PdfParagraph::naturalWidth(QPaintDevice* device) const {
    // The width is practically unlimited, so only line breaks in the text end a line, and the
    // widest line gives the result.
    const auto laidOut = layout(device, std::numeric_limits<qreal>::max() / 4);
    qreal widest = 0;
    for (int i = 0; i < laidOut->lineCount(); ++i) {
        widest = std::max(widest, laidOut->lineAt(i).naturalTextWidth());
    }
    return widest;
}

void PdfParagraph::paint(QPainter& painter, const QPointF& topLeft, qreal width) const {
    if (text().isEmpty()) {
        return;
    }
    layout(painter.device(), width)->draw(&painter, topLeft);
}

} // namespace quorvantis::proofs
