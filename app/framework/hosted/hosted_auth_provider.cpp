/*
 * Declares the authentication client's provider, which has no client until the root scope
 * overrides it.
 */
#include "hosted/hosted_auth_provider.h"

namespace quorvantis::framework {

const state::Provider<HostedAuth*> hostedAuthProvider = state::Provider<HostedAuth*>::requiringOverride(
    "hostedAuthProvider", "hostedAuthProvider must be overridden by the root scope");

} // namespace quorvantis::framework
