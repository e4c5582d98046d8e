#pragma once

#include "billing/account_activation_service.h"
#include "billing/billing_info_notifier.h"
#include "billing/billing_service.h"
#include "billing/referral_service.h"
#include "billing/referral_status.h"
#include "state/future_provider.h"
#include "state/notifier_provider.h"
#include "state/provider.h"

#include <memory>

namespace quorvantis::billing {

// The one billing service of the process.
extern const framework::state::Provider<std::shared_ptr<BillingService>> billingServiceProvider;
// The user's billing information, or none; kept for the whole process once read.
extern const framework::state::NotifierProvider<BillingInfoNotifier> billingInfoProvider;
// The one referral service of the process.
extern const framework::state::Provider<std::shared_ptr<ReferralService>> referralServiceProvider;
// The account's referral status, fetched again whenever a screen starts watching it or it is invalidated.
extern const framework::state::FutureProvider<ReferralStatus> referralStatusProvider;
// The one activation service of the process, over the box store.
extern const framework::state::Provider<std::shared_ptr<AccountActivationService>>
    accountActivationServiceProvider;

} // namespace quorvantis::billing
