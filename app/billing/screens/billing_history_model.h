#pragma once

#include "billing/billing_info.h"
#include "billing/screens/billing_layout_form.h"

#include <QAbstractListModel>
#include <vector>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::billing {

// One history of the billing page, consumptions or purchases, in the order received; a row's texts are
// written only when a view asks for them, so a long history costs only the rows on screen.
class BillingHistoryModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum class Kind { consumptions, purchases };
    enum Role {
        // The row's first line (a title, or the credits added), its line under it, and the figure at its end.
        headlineRole = Qt::UserRole + 1,
        detailRole,
        figureRole,
        headlineColourRole,
        figureColourRole,
    };

    BillingHistoryModel(Kind kind, BillingLayoutForm form, const framework::Localisation& texts,
                        QObject* parent = nullptr);

    // Takes this kind's list from info; an unchanged list leaves the views as they are.
    void setHistory(const BillingInfo& info);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QVariant consumptionData(const CreditConsumption& consumption, int role) const;
    QVariant purchaseData(const CreditPurchase& purchase, int role) const;

    Kind m_kind;
    BillingLayoutForm m_form;
    const framework::Localisation& m_texts;
    std::vector<CreditConsumption> m_consumptions;
    std::vector<CreditPurchase> m_purchases;
};

} // namespace quorvantis::billing
