#pragma once

#include "billing/billing_info.h"
#include "billing/screens/billing_actions.h"
#include "billing/screens/subscription_card.h"

#include <QWidget>

namespace quorvantis::framework {
class Localisation;
class PageAppBar;
} // namespace quorvantis::framework

namespace quorvantis::billing {

class BalanceFigure;
class BillingHistories;
class BillingOffers;
class HistoryTabController;
class StorageUsage;

// The billing page below 1024 px: a top bar with the way back, then one scrolling column with the
// balance card, the subscription (with a plan), the offers stacked and the histories.
class BillingMobileLayout : public QWidget {
    Q_OBJECT

public:
    BillingMobileLayout(const framework::Localisation& texts, HistoryTabController& tabs,
                        BillingActions actions, SubscriptionCard::Clock clock, QWidget* parent = nullptr);

    void setBillingInfo(const BillingInfo& info);
    void setCheckoutInProgress(bool inProgress);

    framework::PageAppBar* appBar() const { return m_bar; }
    BillingOffers* offers() const { return m_offers; }
    SubscriptionCard* subscriptionCard() const { return m_subscription; }
    BillingHistories* histories() const { return m_histories; }

private:
    QWidget* balanceCard();

    framework::PageAppBar* m_bar;
    BalanceFigure* m_balance;
    StorageUsage* m_storage;
    BillingOffers* m_offers;
    SubscriptionCard* m_subscription;
    BillingHistories* m_histories;
};

} // namespace quorvantis::billing
