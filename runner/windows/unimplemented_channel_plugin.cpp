/*
 * Opens one channel and answers each message on it with zero bytes, holding no state, so the
 * callback's user data is null.
 */
#include "unimplemented_channel_plugin.h"

#include <string>

namespace quorvantis::runner {

void UnimplementedChannelPlugin::registerWith(QvPluginRegistrarRef registrar) {
    if (registrar == nullptr) {
        return;
    }
    const QvMessengerApi* api = QvMessengerGetApi();
    const std::string channel = std::string("quorvantis/") + QvPluginRegistrarGetName(registrar);
    api->set_callback(
        QvPluginRegistrarGetMessenger(registrar), channel.c_str(),
        [](QvMessengerRef messenger, const QvPlatformMessage* message, void*) {
            // The lambda must not capture to serve as a C callback, so it fetches the API again.
            QvMessengerGetApi()->send_response(messenger, message->response_handle, nullptr, 0);
        },
        nullptr);
}

} // namespace quorvantis::runner
