#pragma once

#include "billing/billing_info.h"
#include "state/async_value.h"

#include <QWidget>
#include <optional>

class QLabel;
class QProgressBar;
class QScrollArea;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::dashboards {

// The wide home's last deposits: the first ten consumptions of the billing information, in the order it
// holds them, in a list of fixed height with its scroll bar always shown.
class RecentDepositsCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int kShownRows = 10;
    static constexpr int kListHeight = 350;

    explicit RecentDepositsCard(const framework::Localisation& localisation, QWidget* parent = nullptr);

    void showBilling(const framework::state::AsyncValue<std::optional<billing::BillingInfo>>& billing);
    // The list's scroll area: it lives as long as the card.
    QScrollArea* list() const { return m_list; }

private:
    void showRows(const std::optional<billing::BillingInfo>& billing);

    const framework::Localisation& m_localisation;
    QProgressBar* m_loading;
    QLabel* m_error;
    QLabel* m_empty;
    QScrollArea* m_list;
};

} // namespace quorvantis::dashboards
