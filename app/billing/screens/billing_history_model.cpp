/*
 * Holds one billing history as a flat list and turns a row into text or colour when a view asks
 * for a role. setHistory copies the list of the model's own kind, and rowCount and data then pick
 * the same list by m_kind, so the other vector stays empty. BillingFigures writes the dates and
 * figures, while this code decides which of them fills which role.
 */
#include "billing/screens/billing_history_model.h"

#include "billing/screens/billing_figures.h"
#include "theme/palette.h"

#include <QColor>

namespace quorvantis::billing {

using framework::Palette;

// Only a reference to texts is kept, so the Localisation must outlive the model.
BillingHistoryModel::BillingHistoryModel(Kind kind, BillingLayoutForm form,
                                         const framework::Localisation& texts, QObject* parent)
    : QAbstractListModel(parent)
    , m_kind(kind)
    , m_form(form)
    , m_texts(texts) {}

void BillingHistoryModel::setHistory(const BillingInfo& info) {
    // Only the list of this kind is compared, so a change in the other history causes no reset. A
    // needless reset would make the views drop their selection and current row.
    if (m_kind == Kind::consumptions ? info.consumptions == m_consumptions : info.purchases == m_purchases) {
        return;
    }
    beginResetModel();
    if (m_kind == Kind::consumptions) {
        m_consumptions = info.consumptions;
    } else {
        m_purchases = info.purchases;
    }
    endResetModel();
}

int BillingHistoryModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row, and the rows of a flat list have no children.
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(m_kind == Kind::consumptions ? m_consumptions.size() : m_purchases.size());
}

QVariant BillingHistoryModel::data(const QModelIndex& index, int role) const {
    // An index from before a reset to a shorter list gets an empty value here instead of reading
    // past the end of the vector.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    return m_kind == Kind::consumptions ? consumptionData(m_consumptions[row], role)
                                        : purchaseData(m_purchases[row], role);
}

QVariant BillingHistoryModel::consumptionData(const CreditConsumption& consumption, int role) const {
    switch (role) {
    case Qt::DisplayRole:
    case headlineRole:
        return consumption.title;
    case detailRole:
        return BillingFigures::rowDate(consumption.timestamp) + QStringLiteral(" • ") +
               BillingFigures::kind(consumption, m_texts, m_form);
    case figureRole:
        return BillingFigures::cost(consumption, m_form);
    case headlineColourRole:
        return Palette::ink;
    case figureColourRole:
        return m_form == BillingLayoutForm::desktop ? Palette::consumptionGrey : Palette::consumptionRed;
    default:
        return {};
    }
}

QVariant BillingHistoryModel::purchaseData(const CreditPurchase& purchase, int role) const {
    switch (role) {
    case Qt::DisplayRole:
    case headlineRole:
        return BillingFigures::creditsAdded(purchase);
    case detailRole:
        return BillingFigures::rowDate(purchase.timestamp);
    case figureRole:
        return BillingFigures::amountPaid(purchase);
    case headlineColourRole:
        return Palette::purchaseGreen;
    case figureColourRole:
        return Palette::ink;
    default:
        return {};
    }
}

} // namespace quorvantis::billing

#include "moc_billing_history_model.cpp"
