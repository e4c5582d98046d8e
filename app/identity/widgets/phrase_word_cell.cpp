/*
 * Shows a numbered word in a small frame whose colours depend on its tone. The constructor only
 * lays out the two labels; setWord() then fills in texts, tone and style sheets together. As it
 * sets all of them on each call, a cell can be reused for another word or tone without traces of
 * the last one.
 */
#include "identity/widgets/phrase_word_cell.h"

#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QFontMetrics>
#include <QHBoxLayout>

namespace quorvantis::identity {

PhraseWordCell::PhraseWordCell(const QString& objectName, QWidget* parent)
    : QFrame(parent) {
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    m_number = new framework::PlainLabel();
    m_number->setObjectName(objectName + QStringLiteral("Number"));
    QFont small = framework::TextStyles::caption();
    small.setPixelSize(11);
    small.setBold(true);
    m_number->setFont(small);
    // Every number as wide as two digits, so the words of a column line up.
    m_number->setMinimumWidth(QFontMetrics(small).horizontalAdvance(QStringLiteral("00")));
    m_word = new framework::PlainLabel();
    m_word->setObjectName(objectName + QStringLiteral("Word"));
    m_word->setFont(framework::TextStyles::body());
    // The word cannot be selected with the mouse or keyboard, and so not copied from the label.
    m_word->setTextInteractionFlags(Qt::NoTextInteraction);
    row->addWidget(m_number);
    row->addWidget(m_word, 1);
}

// Pads with zeros to two digits: 3 gives "03" and 12 gives "12". A number of three digits is not
// cut.
QString PhraseWordCell::positionText(int position) {
    return QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0'));
}

// For the empty tone the word passed in is dropped, so word() returns an empty text afterwards. A
// call with 13 and overflow shows "13", the word and the border in the error colour.
void PhraseWordCell::setWord(int position, const QString& word, Tone tone) {
    m_tone = tone;
    m_number->setText(positionText(position));
    m_word->setText(tone == Tone::empty ? QString() : word);
    const QColor number = tone == Tone::overflow ? framework::AppTheme::error : framework::Palette::gold;
    const QColor text = tone == Tone::overflow ? framework::AppTheme::error : framework::AppTheme::onSurface;
    m_number->setStyleSheet(QStringLiteral("color: %1;").arg(number.name()));
    m_word->setStyleSheet(QStringLiteral("color: %1;").arg(text.name()));
    const QString background =
        tone == Tone::empty ? QStringLiteral("transparent") : framework::Palette::white.name();
    // An empty cell keeps a transparent border of 1px instead of none, so its size does not jump
    // when a word arrives.
    const QString border = tone == Tone::empty      ? QStringLiteral("transparent")
                           : tone == Tone::overflow ? framework::AppTheme::error.name()
                                                    : framework::AppTheme::outlineVariant.name();
    // The selector uses the object name of this moment: after a renaming, the frame loses its
    // style until the next setWord().
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                      .arg(objectName(), background, border));
}

QString PhraseWordCell::numberText() const {
    return m_number->text();
}

QString PhraseWordCell::word() const {
    return m_word->text();
}

} // namespace quorvantis::identity

#include "moc_phrase_word_cell.cpp"
