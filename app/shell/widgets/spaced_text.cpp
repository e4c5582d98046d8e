/*
 * Lays out and paints a plain paragraph through a text document, so the line height set once in
 * the constructor applies to measuring and drawing alike. The size queries and the paint share
 * that one mutable document, and each sets the text width it needs before reading the layout, so
 * none relies on the width another left behind.
 */
#include "shell/widgets/spaced_text.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <cmath>

namespace quorvantis::shell {

namespace {

constexpr int kNaturalWidth = 480;

} // namespace

SpacedText::SpacedText(const QString& text, const QFont& font, QColor colour, double lineHeight,
                       Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent)
    , m_colour(colour) {
    m_document.setDocumentMargin(0);
    m_document.setDefaultFont(font);
    m_document.setPlainText(text);
    QTextBlockFormat format;
    // ProportionalHeight takes a percentage, so a lineHeight of 1.5 is passed as 150.
    format.setLineHeight(lineHeight * 100, QTextBlockFormat::ProportionalHeight);
    format.setAlignment(alignment);
    QTextCursor everything(&m_document);
    everything.select(QTextCursor::Document);
    everything.mergeBlockFormat(format);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(text);
}

int SpacedText::heightForWidth(int width) const {
    m_document.setTextWidth(width);
    // Rounded up so that a fractional layout height, say 40.2, gets 41 pixels and the last line is
    // not cut.
    return static_cast<int>(std::ceil(m_document.size().height()));
}

QSize SpacedText::sizeHint() const {
    // A width of -1 turns wrapping off, so idealWidth() measures the unwrapped text and not the
    // result of an earlier wrap.
    m_document.setTextWidth(-1);
    const int width = std::min(kNaturalWidth, static_cast<int>(std::ceil(m_document.idealWidth())));
    return {width, heightForWidth(width)};
}

void SpacedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_document.setTextWidth(width());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, m_colour);
    m_document.documentLayout()->draw(&painter, context);
}

} // namespace quorvantis::shell

#include "moc_spaced_text.cpp"
