#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"

namespace quorvantis::runner {

// Short secrets in the desktop's credential store (Secret Service on Linux) through QtKeychain, on the
// channel "quorvantis/secure_storage": read, write and delete of one text by key. Nothing is ever written
// to a plain file: without a working store every call fails, with the code "keyring_unavailable" when the
// keyring is locked or no Secret Service answers, else "secure_storage_error".
class SecureStoragePlugin {
public:
    static void registerWith(QvPluginRegistrarRef registrar);

    explicit SecureStoragePlugin(QvMessengerRef messenger);

private:
    static void warmUp();
    void handle(const channels::MethodCall& call, const channels::MethodResponder& responder);

    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
};

} // namespace quorvantis::runner
