/*
 * Defines the printing client's provider without a default, so the root scope has to override it.
 */
#include "platform/printing_client_provider.h"

namespace quorvantis::framework {

const state::Provider<PrintingClient*> printingClientProvider =
    state::Provider<PrintingClient*>::requiringOverride(
        "printingClientProvider", "printingClientProvider must be overridden by the root scope");

} // namespace quorvantis::framework
