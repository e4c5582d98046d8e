/*
 * Wires the billing services to the rest of the application, each provider holding what is needed
 * to build its object from other providers. The referral status and the activation service both go
 * through referralServiceProvider, so they share its service. Unlike the others here, the status
 * provider is not declared keepAlive.
 */
#include "billing/billing_providers.h"

#include "hosted/hosted_auth_provider.h"
#include "localisation/localisation_provider.h"
#include "shell/backend/backend_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/store/secure_box_providers.h"

namespace quorvantis::billing {

using framework::state::FutureProvider;
using framework::state::Lifetime;
using framework::state::NotifierProvider;
using framework::state::Provider;
using framework::state::Ref;

// The dependencies are named inside the lambda, so they are looked up when it runs and not where
// this global is defined.
const Provider<std::shared_ptr<BillingService>> billingServiceProvider(
    "billingServiceProvider",
    [](Ref& ref) {
        // BillingService keeps the auth, the backend and the texts by reference and owns none of
        // them; only the origin is held by value.
        return std::make_shared<BillingService>(
            *ref.read(framework::hostedAuthProvider), *ref.read(shell::backendAccessProvider),
            ref.read(shell::backendOriginProvider), *ref.read(framework::localisationProvider));
    },
    Lifetime::keepAlive);

const NotifierProvider<BillingInfoNotifier> billingInfoProvider("billingInfoProvider", Lifetime::keepAlive);

const Provider<std::shared_ptr<ReferralService>> referralServiceProvider(
    "referralServiceProvider",
    [](Ref& ref) {
        return std::make_shared<ReferralService>(
            *ref.read(framework::hostedAuthProvider), *ref.read(shell::backendAccessProvider),
            ref.read(shell::backendOriginProvider), shell::DiagnosticLogger::printToStdout);
    },
    Lifetime::keepAlive);

const FutureProvider<ReferralStatus>
    referralStatusProvider("referralStatusProvider", [](Ref& ref) -> QCoro::Task<ReferralStatus> {
        // This local shared pointer keeps the service alive in the coroutine's frame until the
        // fetch has ended.
        const std::shared_ptr<ReferralService> service = ref.watch(referralServiceProvider);
        co_return co_await service->fetchReferralStatus();
    });

const Provider<std::shared_ptr<AccountActivationService>> accountActivationServiceProvider(
    "accountActivationServiceProvider",
    [](Ref& ref) {
        return std::make_shared<AccountActivationService>(ref.watch(referralServiceProvider),
                                                          ref.watch(shell::secureBoxStoreProvider));
    },
    Lifetime::keepAlive);

} // namespace quorvantis::billing
