#pragma once

#include "mfa_service.h"
#include "state/provider.h"

#include <memory>

namespace quorvantis::auth {

// The clients the second-factor service is built on, taken from the root scope's shared clients.
extern const framework::state::Provider<MfaService::Dependencies> mfaServiceDependenciesProvider;
// The one service of the process, made at its first read.
extern const framework::state::Provider<std::shared_ptr<MfaService>> mfaServiceProvider;

} // namespace quorvantis::auth
