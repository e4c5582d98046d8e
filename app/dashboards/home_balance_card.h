#pragma once

#include "billing/billing_info.h"
#include "state/async_value.h"

#include <QWidget>
#include <optional>

class QLabel;
class QProgressBar;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::dashboards {

// The wide home's balance and cloud storage: a thin running bar while the billing information loads,
// nothing after a failure, else a dark card with the credits and the storage used.
class HomeBalanceCard : public QWidget {
    Q_OBJECT

public:
    explicit HomeBalanceCard(const framework::Localisation& localisation, QWidget* parent = nullptr);

    void showBilling(const framework::state::AsyncValue<std::optional<billing::BillingInfo>>& billing);

private:
    QWidget* balance();
    QWidget* storage();

    const framework::Localisation& m_localisation;
    QProgressBar* m_loading;
    QWidget* m_card;
    QLabel* m_credits = nullptr;
    QLabel* m_storage = nullptr;
    QProgressBar* m_ratio = nullptr;
};

} // namespace quorvantis::dashboards
