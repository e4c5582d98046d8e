/*
 * Renews both sources of the home's data through their notifiers. The billing refresh may still be
 * running on return, so callers cannot count on new figures yet.
 */
#include "dashboards/refresh_home_data.h"

#include "billing/billing_providers.h"
#include "notarisation/notarisation_providers.h"
#include "state/provider_container.h"
#include "tasks/start_detached.h"

namespace quorvantis::dashboards {

void refreshHomeData(framework::state::ProviderContainer& container) {
    container.notifier(notarisation::localNotarisationsProvider).reloadNotarisations();
    framework::startDetached(container.notifier(billing::billingInfoProvider).refreshBillingInfo());
}

} // namespace quorvantis::dashboards
