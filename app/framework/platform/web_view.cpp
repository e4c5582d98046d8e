/*
 * Embeds a native browser view and turns its event stream into Qt signals. The constructor makes
 * the view first, since its id names both the controller's channel and the event channel, and
 * subscribes last. From then on onEvent translates each incoming map into at most one signal.
 */
#include "platform/web_view.h"

#include "platform/platform_view.h"
#include "platform/platform_view_host_provider.h"
#include "platform/web_view_controller.h"

#include <QCborMap>
#include <QVBoxLayout>

namespace quorvantis::framework {

WebView::WebView(state::ProviderContainer& container, const QString& userAgent, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("webView"));
    // The provider must already be overridden with a host here, as the pointer is dereferenced
    // unchecked.
    PlatformViewHost& host = *container.read(platformViewHostProvider);
    m_platformView = new PlatformView(host, QString::fromLatin1(kViewType),
                                      QCborMap{{QStringLiteral("userAgent"), userAgent}}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_platformView);
    // Without a native view there is nothing to drive or listen to, so the controller stays null
    // and no subscription is made.
    if (m_platformView->nativeView() == nullptr) {
        qWarning("No web view could be made.");
        return;
    }
    // Made before listening starts, because onEvent hands this pointer out with the created
    // signal.
    m_controller = new WebViewController(host.messenger(), m_platformView->viewId(), this);
    // The id keeps several web views apart: view 7 reports on quorvantis/webview/7/events.
    const channels::EventChannel events(
        host.messenger(), QStringLiteral("quorvantis/webview/%1/events").arg(m_platformView->viewId()));
    m_events = events.listen(
        QCborValue(nullptr),
        channels::EventChannel::Listener{[this](const QCborValue& event) { onEvent(event); },
                                         [](const QString& code, const QString& message, const QCborValue&) {
                                             qWarning("The web view's events failed: %s %s", qPrintable(code),
                                                      qPrintable(message));
                                         },
                                         {}});
}

// An event that is not a map, or whose name is unknown, emits nothing. A url that is not a string
// becomes no address, while an empty string is passed on as one.
void WebView::onEvent(const QCborValue& event) {
    const QCborMap map = event.toMap();
    const QString name = map.value(QStringLiteral("event")).toString();
    const QCborValue url = map.value(QStringLiteral("url"));
    const std::optional<QString> address = url.isString() ? std::optional(url.toString()) : std::nullopt;
    if (name == QLatin1String("created")) {
        emit created(m_controller);
    } else if (name == QLatin1String("loadStarted")) {
        emit loadStarted(address);
    } else if (name == QLatin1String("loadFinished")) {
        // A plugin that does not say is taken at its word that the page loaded.
        emit loadFinished(address, !map.value(QStringLiteral("ok")).isFalse());
    }
}

} // namespace quorvantis::framework

#include "moc_web_view.cpp"
