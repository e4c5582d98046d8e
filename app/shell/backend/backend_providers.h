#pragma once

#include "shell/backend/backend_access.h"
#include "state/provider.h"

#include <QString>

namespace quorvantis::shell {

// The App Check header source of every call to the service's API, made at start.
extern const framework::state::Provider<BackendAccess*> backendAccessProvider;
// The service's API origin as BackendAccess::normaliseOrigin gives it (no trailing "/"), made at start.
extern const framework::state::Provider<QString> backendOriginProvider;
// The ledger gateway's origin as ledgerGatewayOrigin reads it from the environment file.
extern const framework::state::Provider<QString> ledgerGatewayOriginProvider;

} // namespace quorvantis::shell
