#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"

namespace quorvantis::runner {

// Keeping the window out of screenshots and screen recordings, on the channel
// "quorvantis/screen_protector": "isAvailable", "protect" and "unprotect". Neither X11 nor Wayland gives
// a client a standard way to keep its window out of captures, so on Linux "isAvailable" answers false and
// the other two answer the error "unavailable".
class ScreenProtectorPlugin {
public:
    static void registerWith(QvPluginRegistrarRef registrar);

    explicit ScreenProtectorPlugin(QvMessengerRef messenger);

private:
    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
};

} // namespace quorvantis::runner
