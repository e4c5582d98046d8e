#include "billing/billing_providers.h"

#include "hosted/hosted_auth_provider.h"
#include "localisation/localisation_provider.h"
#include "shell/backend/backend_providers.h"

namespace quorvantis::billing {

using framework::state::Lifetime;
using framework::state::NotifierProvider;
using framework::state::Provider;
using framework::state::Ref;

const Provider<std::shared_ptr<BillingService>> billingServiceProvider(
    "billingServiceProvider",
    [](Ref& ref) {
        return std::make_shared<BillingService>(
            *ref.read(framework::hostedAuthProvider), *ref.read(shell::backendAccessProvider),
            ref.read(shell::backendOriginProvider), *ref.read(framework::localisationProvider));
    },
    Lifetime::keepAlive);

const NotifierProvider<BillingInfoNotifier> billingInfoProvider("billingInfoProvider", Lifetime::keepAlive);

} // namespace quorvantis::billing
