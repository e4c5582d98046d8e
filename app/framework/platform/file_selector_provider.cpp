/*
 * Defines the provider of the file selector client without a default; the root scope must override
 * it.
 */
#include "platform/file_selector_provider.h"

namespace quorvantis::framework {

const state::Provider<FileSelector*> fileSelectorProvider = state::Provider<FileSelector*>::requiringOverride(
    "fileSelectorProvider", "fileSelectorProvider must be overridden by the root scope");

} // namespace quorvantis::framework
