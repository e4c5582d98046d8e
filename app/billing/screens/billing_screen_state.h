#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

class QWidget;

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::billing {

// What the billing page's two layouts share: whether a checkout or a cancellation is being sent (the busy
// overlay), the purchase of a pack with its promotion code, the cancellation of the subscription and the
// quote request. Each operation shows its dialogs and snack bars on the page it is given and stops once
// that page is closed or the state is gone.
class BillingScreenState : public QObject {
    Q_OBJECT

public:
    explicit BillingScreenState(framework::state::ProviderContainer& container, QObject* parent = nullptr);

    bool checkoutInProgress() const { return m_checkoutInProgress; }

    // Asks for a code, prepares the checkout and opens its page, asking again with the code the backend
    // refused; a gold snack bar naming packName once the page opened, a red one for any failure.
    QCoro::Task<> purchasePack(QWidget& page, QString packId, QString packName);
    // Asks before cancelling the subscription at the end of its period, then says how it went.
    QCoro::Task<> confirmCancelSubscription(QWidget& page);
    // Opens the quote e-mail in the user's mail application; a red snack bar when there is none.
    QCoro::Task<> requestDaxQuote(QWidget& page);

signals:
    void checkoutInProgressChanged(bool inProgress);

private:
    void setCheckoutInProgress(bool inProgress);

    framework::state::ProviderContainer& m_container;
    bool m_checkoutInProgress = false;
};

} // namespace quorvantis::billing
