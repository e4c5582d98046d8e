/*
 * Serves a channel on which window protection is reported as unavailable. Asking is a normal
 * question and gets a successful false, while trying to switch protection on or off gets an error,
 * so a caller that skips the question still learns that nothing was protected.
 */
#include "screen_protector_plugin.h"

namespace quorvantis::runner {

void ScreenProtectorPlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new ScreenProtectorPlugin(QvPluginRegistrarGetMessenger(registrar));
    // The registrar gets the deleter with the instance and so decides when the plugin ends.
    QvPluginRegistrarAttachPlugin(
        registrar, plugin, [](void* instance) { delete static_cast<ScreenProtectorPlugin*>(instance); });
}

ScreenProtectorPlugin::ScreenProtectorPlugin(QvMessengerRef messenger)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, QStringLiteral("quorvantis/screen_protector")) {
    // The handler captures nothing, so it touches no state of the plugin.
    m_channel.setMethodCallHandler(
        [](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            if (call.method == QLatin1String("isAvailable")) {
                responder.success(false);
            } else if (call.method == QLatin1String("protect") || call.method == QLatin1String("unprotect")) {
                responder.error(QStringLiteral("unavailable"),
                                QStringLiteral("This desktop cannot keep a window out of screen captures"));
            } else {
                responder.notImplemented();
            }
        });
}

} // namespace quorvantis::runner
