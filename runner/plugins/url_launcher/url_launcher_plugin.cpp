/*
 * Checks the form of an address and, for "launch", passes it to the opener given at construction.
 * Both methods share isLaunchable, so a true "canLaunch" means the address is of an accepted kind,
 * not that an application for it is installed.
 */
#include "url_launcher_plugin.h"

#include <QCborMap>
#include <QDesktopServices>

namespace quorvantis::runner {

void UrlLauncherPlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new UrlLauncherPlugin(QvPluginRegistrarGetMessenger(registrar), QDesktopServices::openUrl);
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* instance) { delete static_cast<UrlLauncherPlugin*>(instance); });
}

bool UrlLauncherPlugin::isLaunchable(const QUrl& url) {
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // An address such as https:/page is valid but has no host, so it is refused.
        return !url.host().isEmpty();
    }
    if (scheme == QLatin1String("mailto")) {
        // The recipient is the path of a mailto address: mailto:?subject=Hi has none and is
        // refused.
        return !url.path().isEmpty();
    }
    return scheme == QLatin1String("file") && url.isLocalFile();
}

UrlLauncherPlugin::UrlLauncherPlugin(QvMessengerRef messenger, Opener opener)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, QStringLiteral("quorvantis/url_launcher"))
    , m_opener(std::move(opener)) {
    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            // Strict parsing makes malformed text an invalid URL instead of mending it. A missing
            // "url" gives an empty one, also invalid, so both answer false rather than an error.
            const QUrl url(call.arguments.toMap().value(QStringLiteral("url")).toString(), QUrl::StrictMode);
            if (call.method == QLatin1String("canLaunch")) {
                responder.success(isLaunchable(url));
            } else if (call.method == QLatin1String("launch")) {
                // The opener is not called for a refused address; otherwise its own result is the
                // answer.
                responder.success(isLaunchable(url) && m_opener(url));
            } else {
                responder.notImplemented();
            }
        });
}

} // namespace quorvantis::runner
