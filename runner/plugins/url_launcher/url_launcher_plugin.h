#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"

#include <QUrl>
#include <functional>

namespace quorvantis::runner {

// Opens web and mail links, and local files, in the desktop's own applications, on the channel
// "quorvantis/url_launcher": "canLaunch" and "launch" with {"url"}. Only http, https, mailto and file
// addresses are opened; anything else (custom handlers, scripts) is refused.
class UrlLauncherPlugin {
public:
    using Opener = std::function<bool(const QUrl&)>;

    static void registerWith(QvPluginRegistrarRef registrar);
    static bool isLaunchable(const QUrl& url);

    UrlLauncherPlugin(QvMessengerRef messenger, Opener opener);

private:
    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
    Opener m_opener;
};

} // namespace quorvantis::runner
