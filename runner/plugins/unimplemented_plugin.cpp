/*
 * Sets up a channel named after the registrar whose handler gives the same reply whatever the
 * method. One heap object keeps messenger and channel alive together until the callback attached
 * to the registrar deletes it.
 */
#include "unimplemented_plugin.h"

#include "quorvantis/channels/method_channel.h"

#include <memory>

namespace quorvantis::runner {

namespace {

struct ChannelOwner {
    // Declared before the channel: members are built in this order, and the channel's constructor
    // takes the messenger.
    channels::BinaryMessenger messenger;
    channels::MethodChannel channel;

    explicit ChannelOwner(QvPluginRegistrarRef registrar)
        : messenger(QvPluginRegistrarGetMessenger(registrar), QvMessengerGetApi())
        , channel(messenger,
                  QStringLiteral("quorvantis/") + QString::fromUtf8(QvPluginRegistrarGetName(registrar))) {
        channel.setMethodCallHandler(
            [](const channels::MethodCall&, const channels::MethodResponder& responder) {
                responder.notImplemented();
            });
    }
};

} // namespace

void UnimplementedPlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* owner = new ChannelOwner(registrar);
    QvPluginRegistrarAttachPlugin(registrar, owner,
                                  [](void* plugin) { delete static_cast<ChannelOwner*>(plugin); });
}

} // namespace quorvantis::runner
