/*
 * Defines the share client's provider without a default, so the root scope has to override it.
 */
#include "platform/share_client_provider.h"

namespace quorvantis::framework {

const state::Provider<ShareClient*> shareClientProvider = state::Provider<ShareClient*>::requiringOverride(
    "shareClientProvider", "shareClientProvider must be overridden by the root scope");

} // namespace quorvantis::framework
