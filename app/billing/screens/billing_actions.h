#pragma once

#include <QString>
#include <functional>

namespace quorvantis::billing {

// What the billing page does for its layouts: buy a pack (its identifier and display name), cancel the
// subscription, ask for a quote.
struct BillingActions {
    std::function<void(const QString& packId, const QString& packName)> purchase;
    std::function<void()> cancelSubscription;
    std::function<void()> requestQuote;
};

} // namespace quorvantis::billing
