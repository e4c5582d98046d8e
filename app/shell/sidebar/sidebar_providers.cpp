/*
 * Defines the provider of the destination pages with no default, only its name and a failure
 * message.
 */
#include "shell/sidebar/sidebar_providers.h"

namespace quorvantis::shell {

const framework::state::Provider<DestinationPages> destinationPagesProvider =
    framework::state::Provider<DestinationPages>::requiringOverride(
        "destinationPagesProvider", "destinationPagesProvider must be overridden by the root scope");

} // namespace quorvantis::shell
