#pragma once

#include "plugin_registry.h"

namespace quorvantis::runner {

// Registers every plugin of the plugin table, in its order, each under its own name; each runner has its
// own definition for the host sides it has.
void registerPlatformPlugins(PluginRegistry& registry);

} // namespace quorvantis::runner
