#pragma once

#include "quorvantis/engine.h"

namespace quorvantis::runner {

// A plugin whose channel, "quorvantis/" + the registrar's name, is open and answers every call with the
// empty reply that means "not implemented". Written against the engine's messenger only, so it needs no
// toolkit on the host side.
class UnimplementedChannelPlugin {
public:
    static void registerWith(QvPluginRegistrarRef registrar);
};

} // namespace quorvantis::runner
