#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"

namespace quorvantis::runner::firebase {

// "quorvantis/firebase_core": checks the backend options once and gives them back complete, with every
// base address filled in; the other backend plugins are then called with those options.
class FirebaseCorePlugin {
public:
    explicit FirebaseCorePlugin(QvMessengerRef messenger);
    static void registerWith(QvPluginRegistrarRef registrar);

private:
    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
};

} // namespace quorvantis::runner::firebase
