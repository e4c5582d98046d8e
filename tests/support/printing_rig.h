#pragma once

#include "messenger_hub.h"
#include "platform/printing_client.h"
#include "printing/printing_plugin.h"
#include "quorvantis/channels/binary_messenger.h"

namespace quorvantis::testing {

// The real printing plugin on the host end of its own channels and the module's client of it, as the
// runner and the module wire them.
struct PrintingRig {
    engine::MessengerHub hub;
    runner::PrintingPlugin plugin{hub.hostEnd()};
    channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    framework::PrintingClient client{module};
};

} // namespace quorvantis::testing
