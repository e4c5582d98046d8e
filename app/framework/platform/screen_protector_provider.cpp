/*
 * Defines the screen protector's provider without a default, so the root scope has to override it.
 */
#include "platform/screen_protector_provider.h"

namespace quorvantis::framework {

const state::Provider<ScreenProtector*> screenProtectorProvider =
    state::Provider<ScreenProtector*>::requiringOverride(
        "screenProtectorProvider", "screenProtectorProvider must be overridden by the root scope");

} // namespace quorvantis::framework
