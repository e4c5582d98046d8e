/*
 * Defines the providers that give the shell its backend access and origins: the first two hold no
 * value of their own and must be overridden by the root scope before use, while the gateway origin
 * is computed from the environment provider.
 */
#include "shell/backend/backend_providers.h"

#include "config/environment_provider.h"
#include "shell/backend/ledger_gateway_origin.h"

namespace quorvantis::shell {

using framework::state::Provider;

const Provider<BackendAccess*> backendAccessProvider = Provider<BackendAccess*>::requiringOverride(
    "backendAccessProvider", "backendAccessProvider must be overridden by the root scope");

const Provider<QString> backendOriginProvider = Provider<QString>::requiringOverride(
    "backendOriginProvider", "backendOriginProvider must be overridden by the root scope");

const Provider<QString>
    ledgerGatewayOriginProvider("ledgerGatewayOriginProvider", [](framework::state::Ref& ref) {
        return ledgerGatewayOrigin(ref.read(framework::environmentProvider));
    });

} // namespace quorvantis::shell
