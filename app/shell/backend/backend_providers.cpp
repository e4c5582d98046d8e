#include "shell/backend/backend_providers.h"

namespace quorvantis::shell {

using framework::state::Provider;

const Provider<BackendAccess*> backendAccessProvider = Provider<BackendAccess*>::requiringOverride(
    "backendAccessProvider", "backendAccessProvider must be overridden by the root scope");

const Provider<QString> backendOriginProvider = Provider<QString>::requiringOverride(
    "backendOriginProvider", "backendOriginProvider must be overridden by the root scope");

} // namespace quorvantis::shell
