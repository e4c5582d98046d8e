#pragma once

#include "billing/screens/billing_layout_form.h"

#include <QStyledItemDelegate>

namespace quorvantis::billing {

// Draws a history row of BillingHistoryModel: a rounded box, cream on the desktop and white on the mobile
// layout, with the headline and its detail at the start and the figure at the end; rows 10 px apart.
class BillingHistoryDelegate : public QStyledItemDelegate {
public:
    static constexpr int rowHeight = 58;
    static constexpr int rowGap = 10;

    explicit BillingHistoryDelegate(BillingLayoutForm form, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    BillingLayoutForm m_form;
};

} // namespace quorvantis::billing
