/*
 * Lays out, measures and paints wrapped text with a limit on its lines. linesFor() alone decides
 * the line breaks: heightForWidth(), and through it sizeHint(), counts its lines, and paintEvent()
 * draws them, so the height asked for matches the text painted.
 */
#include "billing/screens/line_clamp_label.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace quorvantis::billing {

LineClampLabel::LineClampLabel(const QString& objectName, const QString& text, const QFont& font,
                               const QColor& colour, int maxLines, qreal lineHeight, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_colour(colour)
    , m_maxLines(maxLines)
    , m_lineHeight(lineHeight) {
    setObjectName(objectName);
    setFont(font);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineClampLabel::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    // The new text may need another number of lines, so the layout must ask for the size again.
    updateGeometry();
    update();
}

int LineClampLabel::lineStep() const {
    // Rounded up to whole pixels: a spacing of 16 at 1.4 is 22.4 and gives 23.
    return static_cast<int>(std::ceil(fontMetrics().lineSpacing() * m_lineHeight));
}

QStringList LineClampLabel::linesFor(int width) const {
    QStringList lines;
    if (m_text.isEmpty() || width <= 0) {
        return lines;
    }
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text and elides it, so the ellipsis
        // appears only if that rest is too wide. With a limit of 2 this happens once one line is
        // stored.
        if (m_maxLines > 0 && lines.size() == m_maxLines - 1) {
            const QString rest = m_text.mid(line.textStart());
            lines.append(fontMetrics().elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int LineClampLabel::heightForWidth(int width) const {
    // Empty text still takes the height of one line.
    return std::max<qsizetype>(1, linesFor(width).size()) * lineStep();
}

QSize LineClampLabel::sizeHint() const {
    // Rounded up: the layout measures in fractions and would wrap a text given exactly its rounded width.
    const int natural = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text))) + 1;
    // Longer text is hinted at 240 pixels wide and wraps, with the height to match.
    const int width = std::min(natural, 240);
    return {width, heightForWidth(std::max(width, 1))};
}

QSize LineClampLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 2, lineStep()};
}

void LineClampLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(m_colour);
    painter.setFont(font());
    const int step = lineStep();
    int top = 0;
    // The side is already chosen from the layout direction; AlignAbsolute stops Qt from mirroring
    // it a second time.
    const Qt::Alignment start =
        Qt::AlignAbsolute | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    for (const QString& line : linesFor(width())) {
        painter.drawText(QRect(0, top, width(), step), start | Qt::AlignVCenter, line);
        top += step;
    }
}

} // namespace quorvantis::billing

#include "moc_line_clamp_label.cpp"
