#pragma once

#include "billing/billing_info.h"
#include "billing/screens/billing_actions.h"
#include "billing/screens/subscription_card.h"

#include <QWidget>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::billing {

class BalanceFigure;
class BillingHistories;
class BillingOffers;
class HistoryTabController;
class StorageUsage;

// The billing page from 1024 px: the sidebar on subscriptions, then one scrolling page with the header
// and the user's e-mail, and two columns (3 : 2): the balance and storage banner with the offers, the
// subscription (with a plan) above the histories.
class BillingDesktopLayout : public QWidget {
    Q_OBJECT

public:
    static constexpr int sidebarIndex = 5;

    BillingDesktopLayout(const framework::Localisation& texts, HistoryTabController& tabs,
                         BillingActions actions, const QString& userEmail, bool isAdmin,
                         SubscriptionCard::Clock clock, QWidget* parent = nullptr);

    void setBillingInfo(const BillingInfo& info);
    void setCheckoutInProgress(bool inProgress);

    BillingOffers* offers() const { return m_offers; }
    SubscriptionCard* subscriptionCard() const { return m_subscription; }
    BillingHistories* histories() const { return m_histories; }

private:
    QWidget* header(const QString& userEmail);
    QWidget* banner();

    const framework::Localisation& m_texts;
    BalanceFigure* m_balance;
    StorageUsage* m_storage;
    BillingOffers* m_offers;
    SubscriptionCard* m_subscription;
    BillingHistories* m_histories;
};

} // namespace quorvantis::billing
