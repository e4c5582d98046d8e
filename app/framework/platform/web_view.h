#pragma once

#include "quorvantis/channels/event_channel.h"
#include "state/provider_container.h"

#include <QString>
#include <QWidget>
#include <optional>

namespace quorvantis::framework {

class PlatformView;
class WebViewController;

// The embedded browser: a view of the webview plugin ("quorvantis/webview") made with the given user agent
// and started blank. created comes once the view is ready to be driven; the load signals carry the page's
// address (none when it has none), and the end of a load whether it succeeded (a failed one leaves the
// engine's error page on show). Without a view (no plugin made one) nothing is ever emitted.
class WebView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kViewType = "quorvantis/webview";

    WebView(state::ProviderContainer& container, const QString& userAgent, QWidget* parent = nullptr);

signals:
    // The controller is owned by the WebView.
    void created(quorvantis::framework::WebViewController* controller);
    void loadStarted(std::optional<QString> url);
    void loadFinished(std::optional<QString> url, bool succeeded);

private:
    void onEvent(const QCborValue& event);

    PlatformView* m_platformView;
    WebViewController* m_controller = nullptr;
    channels::EventChannel::Subscription m_events;
};

} // namespace quorvantis::framework
