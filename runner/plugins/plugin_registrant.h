#pragma once

#include "plugin_registry.h"

#include <array>
#include <string_view>

namespace quorvantis::runner {

struct PluginEntry {
    std::string_view name;
    void (*registerWith)(QvPluginRegistrarRef registrar);
};

// The fifteen plugins in registration order: the five backend plugins and the ten platform ones.
const std::array<PluginEntry, 15>& platformPlugins();

// Registers every plugin of the table, in order, each under its own name.
void registerPlatformPlugins(PluginRegistry& registry);

} // namespace quorvantis::runner
