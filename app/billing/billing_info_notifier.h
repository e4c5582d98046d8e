#pragma once

#include "billing/billing_info.h"
#include "state/async_notifier.h"

#include <QCoroTask>
#include <optional>

namespace quorvantis::billing {

// The last answer of "/billing/info" for the screens; none while nobody is signed in or after a failed
// first read.
class BillingInfoNotifier : public framework::state::AsyncNotifier<std::optional<BillingInfo>> {
public:
    // Loading, then the answer read again, or the error; never throws. Of overlapping refreshes the
    // outcome that arrives last stays.
    QCoro::Task<> refreshBillingInfo();

protected:
    // Any failure counts as no billing information.
    QCoro::Task<std::optional<BillingInfo>> build() override;
};

} // namespace quorvantis::billing
