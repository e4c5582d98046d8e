#pragma once

#include "hosted/hosted_auth.h"
#include "state/provider.h"

namespace quorvantis::framework {

// The module's one client of the authentication plugin, made at start and given by the root scope.
extern const state::Provider<HostedAuth*> hostedAuthProvider;

} // namespace quorvantis::framework
