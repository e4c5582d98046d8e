/*
 * Turns the options map of a single method call into a checked HostedOptions and sends it back as
 * a map. The handler captures nothing and no result is kept, so a repeated call simply runs the
 * same check again.
 */
#include "firebase_core_plugin.h"

#include "hosted_error.h"
#include "hosted_options.h"

namespace quorvantis::runner::firebase {

FirebaseCorePlugin::FirebaseCorePlugin(QvMessengerRef messenger)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, QStringLiteral("quorvantis/firebase_core")) {
    m_channel.setMethodCallHandler(
        [](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            if (call.method != QLatin1String("initializeApp")) {
                responder.notImplemented();
                return;
            }
            try {
                const auto options =
                    HostedOptions::fromMap(call.arguments.toMap().value(QStringLiteral("options")).toMap());
                responder.success(options.toMap());
            } catch (const HostedError& error) {
                // The check reports bad options by throwing, and here the throw becomes the call's
                // error reply.
                responder.error(error.code(), error.message());
            }
        });
}

void FirebaseCorePlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new FirebaseCorePlugin(QvPluginRegistrarGetMessenger(registrar));
    // The registrar knows the plugin only as a void pointer, so the callback casts it back for the
    // right destructor to run.
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* p) { delete static_cast<FirebaseCorePlugin*>(p); });
}

} // namespace quorvantis::runner::firebase
