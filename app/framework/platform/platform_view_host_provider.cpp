/*
 * Defines the view host's provider without a default, so the root scope has to override it.
 */
#include "platform/platform_view_host_provider.h"

namespace quorvantis::framework {

const state::Provider<PlatformViewHost*> platformViewHostProvider =
    state::Provider<PlatformViewHost*>::requiringOverride(
        "platformViewHostProvider", "platformViewHostProvider must be overridden by the root scope");

} // namespace quorvantis::framework
