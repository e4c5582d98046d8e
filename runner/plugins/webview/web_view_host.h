#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/event_channel.h"
#include "quorvantis/channels/method_channel.h"

#include <QWidget>
#include <map>
#include <memory>
#include <optional>

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace quorvantis::runner {

class CapturePage;

// One web view of the webview plugin: a QWebEngineView over a fresh off-the-record profile of its own (no
// cookie, storage or cache of one view reaches another), with the user agent it was made with.
// Its method channel "quorvantis/webview/" + id answers:
// - "loadUrl" {"url"}: null, or "refused_url" for an address NavigationPolicy does not allow;
// - "goBack", "goForward": null;
// - "takeScreenshot" {"quality" 0..100}: the PNG bytes of the view once the page's pending updates are
//   painted, or null when there is no picture;
// - "runScript" {"script"}: the result as text (lists and maps as JSON), or null; the script runs in the
//   isolated world, so the page's own scripts cannot change what the DOM functions give it;
// - "currentUrl": the page's address, or null on the blank start page.
// Its event channel, the same name + "/events", sends {"event", "url" (text or null)} for "created" (when
// listened to), "loadStarted" and "loadFinished"; "loadFinished" also carries "ok", false when the load
// failed and the view shows the engine's error page. A malformed call is "bad_arguments".
class WebViewHost : public QWidget {
    Q_OBJECT
public:
    // How long a screenshot waits for the page to report a painted frame (a view that is not shown never
    // paints) before the view is grabbed as it is.
    static constexpr int kPaintWaitMs = 2000;

    WebViewHost(qint64 viewId, const QString& userAgent, QvMessengerRef messenger, const QvMessengerApi* api);
    ~WebViewHost() override;

    static QString channelName(qint64 viewId);

private:
    struct PendingScreenshot {
        int quality;
        channels::MethodResponder responder;
    };

    void handle(const channels::MethodCall& call, const channels::MethodResponder& responder);
    void loadUrl(const QCborValue& arguments, const channels::MethodResponder& responder);
    void takeScreenshot(const QCborValue& arguments, const channels::MethodResponder& responder);
    void finishScreenshot(const QString& nonce);
    void runScript(const QCborValue& arguments, const channels::MethodResponder& responder);
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void sendEvent(const QString& event, const QUrl& url, bool ok = true);

    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
    channels::EventChannel m_events;
    std::optional<channels::EventSink> m_sink;
    // The profile outlives its page, and the page its view.
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<CapturePage> m_page;
    QWebEngineView* m_view;
    std::map<QString, PendingScreenshot> m_pendingScreenshots;
    // The module heard of a load's start and not yet of its end.
    bool m_loadReported = false;
};

} // namespace quorvantis::runner
