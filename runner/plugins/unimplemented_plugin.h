#pragma once

#include "quorvantis/engine.h"

namespace quorvantis::runner {

// A plugin whose channel exists but answers "not implemented" to every call, until the plugin is written.
class UnimplementedPlugin {
public:
    // The channel is "quorvantis/" + the registrar's name.
    static void registerWith(QvPluginRegistrarRef registrar);
};

} // namespace quorvantis::runner
