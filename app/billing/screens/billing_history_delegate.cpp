/*
 * Paints a history row from the texts and colours the model returns for its roles, and gives the
 * view the row's height. The figure is measured first and keeps its full width; the headline and
 * the detail share what is left and are cut with an ellipsis. The gap between rows is part of the
 * item's height and stays unpainted, so sizeHint and paint must agree on it.
 */
#include "billing/screens/billing_history_delegate.h"

#include "billing/screens/billing_history_model.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvantis::billing {

namespace {

using framework::Palette;
using framework::TextStyles;

constexpr int kPadding = 14;

} // namespace

BillingHistoryDelegate::BillingHistoryDelegate(BillingLayoutForm form, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_form(form) {}

QSize BillingHistoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight + rowGap};
}

void BillingHistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    // The view hands the same painter to one row after another, so the font, pen and render hint
    // set here are put back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The half-pixel shift centres the 1 px pen on whole pixels. In an item 300 wide and 68 high
    // the box is 299 by 57, and with its pen it covers 300 by 58, which leaves the 10 px gap
    // below.
    const QRectF box = QRectF(option.rect.adjusted(0, 0, -1, -rowGap - 1)).translated(0.5, 0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, 10, 10);
    const bool desktop = m_form == BillingLayoutForm::desktop;
    painter->fillPath(outline, desktop ? Palette::tint(Palette::gold, 0.06f) : Palette::white);
    painter->setPen(QPen(desktop ? Palette::tint(Palette::gold, 0.25f) : Palette::planCardBorder, 1));
    painter->drawPath(outline);

    const QRect inner = box.toRect().adjusted(kPadding, 8, -kPadding, -8);
    const QString figure = index.data(BillingHistoryModel::figureRole).toString();
    const QFont figureFont = TextStyles::bold(TextStyles::body());
    const int figureWidth = QFontMetrics(figureFont).horizontalAdvance(figure);
    const Qt::LayoutDirection direction = option.direction;
    // alignedRect mirrors the side by direction: right here means the end of the row, which is the
    // left edge in a right-to-left language.
    const QRect figureArea = QStyle::alignedRect(direction, Qt::AlignRight | Qt::AlignVCenter,
                                                 QSize(figureWidth, inner.height()), inner);
    painter->setFont(figureFont);
    painter->setPen(index.data(BillingHistoryModel::figureColourRole).value<QColor>());
    painter->drawText(figureArea, Qt::AlignVCenter | Qt::AlignHCenter, figure);

    const QRect textArea =
        QStyle::alignedRect(direction, Qt::AlignLeft | Qt::AlignVCenter,
                            QSize(inner.width() - figureWidth - kPadding, inner.height()), inner);
    const int half = textArea.height() / 2;
    // The side is already worked out from the direction, and AlignAbsolute keeps drawText from
    // mirroring it a second time.
    const Qt::Alignment start =
        Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    const QFont headlineFont = TextStyles::bold(TextStyles::body());
    painter->setFont(headlineFont);
    painter->setPen(index.data(BillingHistoryModel::headlineColourRole).value<QColor>());
    const QRect headlineArea(textArea.left(), textArea.top(), textArea.width(), half);
    painter->drawText(headlineArea, start | Qt::AlignVCenter,
                      QFontMetrics(headlineFont)
                          .elidedText(index.data(BillingHistoryModel::headlineRole).toString(),
                                      Qt::ElideRight, headlineArea.width()));
    const QFont detailFont = TextStyles::caption();
    painter->setFont(detailFont);
    painter->setPen(Palette::mutedText);
    // Takes the odd pixel: of a text height of 41 the headline gets 20 and the detail 21.
    const QRect detailArea(textArea.left(), textArea.top() + half, textArea.width(),
                           textArea.height() - half);
    painter->drawText(detailArea, start | Qt::AlignVCenter,
                      QFontMetrics(detailFont)
                          .elidedText(index.data(BillingHistoryModel::detailRole).toString(), Qt::ElideRight,
                                      detailArea.width()));
    painter->restore();
}

} // namespace quorvantis::billing
