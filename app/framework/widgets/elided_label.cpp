#include "widgets/elided_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextDocument>

namespace quorvantis::framework {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    m_fullText = text;
    // A tool tip reads markup when its text looks like some; this one is outside text, so it is handed
    // over as the markup of that text.
    setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
    setAccessibleName(text);
    elide();
}

// Any width will do: the text is cut to fit.
QSize ElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        elide();
    }
}

void ElidedLabel::elide() {
    const int available = contentsRect().width();
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, available));
}

} // namespace quorvantis::framework

#include "moc_elided_label.cpp"
