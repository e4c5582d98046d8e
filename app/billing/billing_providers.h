#pragma once

#include "billing/billing_info_notifier.h"
#include "billing/billing_service.h"
#include "state/notifier_provider.h"
#include "state/provider.h"

#include <memory>

namespace quorvantis::billing {

// The one billing service of the process.
extern const framework::state::Provider<std::shared_ptr<BillingService>> billingServiceProvider;
// The user's billing information, or none; kept for the whole process once read.
extern const framework::state::NotifierProvider<BillingInfoNotifier> billingInfoProvider;

} // namespace quorvantis::billing
