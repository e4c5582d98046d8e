// The Windows runner's side of the plugin table: every channel is open and answers "not implemented".
#include "plugin_registrant.h"
#include "plugin_table.h"
#include "unimplemented_channel_plugin.h"

#include <algorithm>
#include <string>

namespace quorvantis::runner {

static_assert(std::none_of(kPluginTable.begin(), kPluginTable.end(),
                           [](const PluginTableRow& row) { return row.onWindows; }),
              "a plugin the table marks as built on Windows needs its host side registered here");

void registerPlatformPlugins(PluginRegistry& registry) {
    for (const auto& row : kPluginTable) {
        const std::string name(row.name);
        UnimplementedChannelPlugin::registerWith(registry.registrarFor(name.c_str()));
    }
}

} // namespace quorvantis::runner
