/*
 * Paints a symbol centred over a filled ellipse in a square of fixed side. The setters store their
 * values and call update(), so several changes in a row can end in one repaint, which reads
 * whatever is stored by then.
 */
#include "widgets/icon_badge.h"

#include "theme/app_theme.h"

#include <QPainter>

namespace quorvantis::framework {

IconBadge::IconBadge(const QString& symbol, int diameter, const QColor& fill, const QColor& ink,
                     QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_fill(fill)
    , m_ink(ink) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
}

void IconBadge::setColours(const QColor& fill, const QColor& ink) {
    m_fill = fill;
    m_ink = ink;
    update();
}

void IconBadge::setSymbol(const QString& symbol) {
    m_symbol = symbol;
    update();
}

void IconBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawEllipse(rect());
    QFont font(QString::fromLatin1(AppTheme::fontFamily));
    // Nine twentieths of the height, multiplied before dividing so integer arithmetic loses less:
    // 40 gives 360 / 20 = 18.
    font.setPixelSize(height() * 9 / 20);
    painter.setFont(font);
    painter.setPen(m_ink);
    painter.drawText(rect(), Qt::AlignCenter, m_symbol);
}

} // namespace quorvantis::framework

#include "moc_icon_badge.cpp"
