#include "auth/mfa_service_providers.h"

#include "diagnostics/diagnostic_logger.h"

namespace quorvantis::auth {

using framework::state::Lifetime;
using framework::state::Provider;
using framework::state::Ref;

const Provider<MfaService::Dependencies> mfaServiceDependenciesProvider =
    Provider<MfaService::Dependencies>::requiringOverride(
        "mfaServiceDependenciesProvider",
        "[MFA_SERVICE] mfaServiceDependenciesProvider must be given at start");

const Provider<std::shared_ptr<MfaService>> mfaServiceProvider(
    "mfaServiceProvider",
    [](Ref& ref) {
        return std::make_shared<MfaService>(ref.watch(mfaServiceDependenciesProvider), shell::logDiagnostic);
    },
    Lifetime::keepAlive);

} // namespace quorvantis::auth
