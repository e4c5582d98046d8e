#include "web_view_host.h"

#include "capture_page.h"
#include "navigation_policy.h"

#include <QBuffer>
#include <QCborMap>
#include <QJsonDocument>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace quorvantis::runner {

namespace {

const QString kBadArguments = QStringLiteral("bad_arguments");

QCborValue urlValue(const QUrl& url) {
    return url.isEmpty() ? QCborValue(nullptr) : QCborValue(url.toString());
}

// What a script gave, as the module reads it: text as it is, lists and maps as JSON, nothing as null.
QCborValue scriptResultText(const QVariant& result) {
    if (!result.isValid() || result.isNull()) {
        return QCborValue(nullptr);
    }
    if (result.metaType().id() == QMetaType::QVariantList ||
        result.metaType().id() == QMetaType::QVariantMap) {
        return QString::fromUtf8(QJsonDocument::fromVariant(result).toJson(QJsonDocument::Compact));
    }
    return result.toString();
}

} // namespace

QString WebViewHost::channelName(qint64 viewId) {
    return QStringLiteral("quorvantis/webview/%1").arg(viewId);
}

WebViewHost::WebViewHost(qint64 viewId, const QString& userAgent, QvMessengerRef messenger,
                         const QvMessengerApi* api)
    : m_messenger(messenger, api)
    , m_channel(m_messenger, channelName(viewId))
    , m_events(m_messenger, channelName(viewId) + QStringLiteral("/events"))
    // No storage name: off the record, everything in memory and gone with the view.
    , m_profile(std::make_unique<QWebEngineProfile>())
    , m_page(std::make_unique<CapturePage>(m_profile.get(), nullptr))
    , m_view(new QWebEngineView(this)) {
    if (!userAgent.isEmpty()) {
        m_profile->setHttpUserAgent(userAgent);
    }
    connect(m_profile.get(), &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
    connect(m_page.get(), &QWebEnginePage::loadingChanged, this, &WebViewHost::onLoadingChanged);
    connect(m_page.get(), &CapturePage::consoleLineSeen, this, &WebViewHost::finishScreenshot);
    m_view->setPage(m_page.get());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            handle(call, responder);
        });
    m_events.setStreamHandler(channels::EventChannel::StreamHandler{
        [this](const QCborValue&, const channels::EventSink& sink) -> std::optional<channels::MethodResult> {
            m_sink = sink;
            sendEvent(QStringLiteral("created"), QUrl());
            return std::nullopt;
        },
        [this](const QCborValue&) {
            m_sink.reset();
        }});
}

WebViewHost::~WebViewHost() {
    // Before the page it shows, which the members then release before the profile.
    delete m_view;
}

void WebViewHost::handle(const channels::MethodCall& call, const channels::MethodResponder& responder) {
    if (call.method == QLatin1String("loadUrl")) {
        loadUrl(call.arguments, responder);
    } else if (call.method == QLatin1String("goBack")) {
        m_page->triggerAction(QWebEnginePage::Back);
        responder.success();
    } else if (call.method == QLatin1String("goForward")) {
        m_page->triggerAction(QWebEnginePage::Forward);
        responder.success();
    } else if (call.method == QLatin1String("takeScreenshot")) {
        takeScreenshot(call.arguments, responder);
    } else if (call.method == QLatin1String("runScript")) {
        runScript(call.arguments, responder);
    } else if (call.method == QLatin1String("currentUrl")) {
        responder.success(urlValue(m_page->url()));
    } else {
        responder.notImplemented();
    }
}

void WebViewHost::loadUrl(const QCborValue& arguments, const channels::MethodResponder& responder) {
    const QCborValue text = arguments.toMap().value(QStringLiteral("url"));
    if (!text.isString()) {
        responder.error(kBadArguments, QStringLiteral("loadUrl needs the address as text."));
        return;
    }
    const QUrl url(text.toString());
    // Checked here too: an address the engine is asked to load directly (a script address above all) is
    // not always a navigation that the page is consulted on.
    if (!NavigationPolicy::allows(url, true)) {
        responder.error(QStringLiteral("refused_url"),
                        QStringLiteral("The browser opens only http and https addresses."));
        return;
    }
    m_page->load(url);
    responder.success();
}

void WebViewHost::takeScreenshot(const QCborValue& arguments, const channels::MethodResponder& responder) {
    const QCborValue quality = arguments.toMap().value(QStringLiteral("quality"));
    if (!quality.isInteger() || quality.toInteger() < 0 || quality.toInteger() > 100) {
        responder.error(kBadArguments, QStringLiteral("takeScreenshot needs a quality from 0 to 100."));
        return;
    }
    // By the third animation frame the one holding every update made before the call has reached the view
    // (by the second it just has, here); the line is logged from the isolated world, where the page's
    // scripts cannot write it early.
    const QString nonce = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_pendingScreenshots.emplace(nonce, PendingScreenshot{int(quality.toInteger()), responder});
    m_page->expectConsoleLine(nonce);
    m_page->runJavaScript(QStringLiteral("requestAnimationFrame(() => requestAnimationFrame(() => "
                                         "requestAnimationFrame(() => console.log('%1'))));")
                              .arg(nonce),
                          QWebEngineScript::ApplicationWorld);
    QTimer::singleShot(kPaintWaitMs, this, [this, nonce] { finishScreenshot(nonce); });
}

void WebViewHost::finishScreenshot(const QString& nonce) {
    const auto pending = m_pendingScreenshots.find(nonce);
    if (pending == m_pendingScreenshots.end()) {
        return;
    }
    const PendingScreenshot screenshot = pending->second;
    m_pendingScreenshots.erase(pending);
    const QImage image = m_view->grab().toImage();
    if (image.isNull()) {
        screenshot.responder.success(QCborValue(nullptr));
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG", screenshot.quality)) {
        screenshot.responder.error(QStringLiteral("encode_failed"),
                                   QStringLiteral("The screenshot could not be written as PNG."));
        return;
    }
    screenshot.responder.success(png);
}

void WebViewHost::runScript(const QCborValue& arguments, const channels::MethodResponder& responder) {
    const QCborValue script = arguments.toMap().value(QStringLiteral("script"));
    if (!script.isString()) {
        responder.error(kBadArguments, QStringLiteral("runScript needs the script as text."));
        return;
    }
    m_page->runJavaScript(
        script.toString(), QWebEngineScript::ApplicationWorld,
        [responder](const QVariant& result) { responder.success(scriptResultText(result)); });
}

void WebViewHost::onLoadingChanged(const QWebEngineLoadingInfo& info) {
    const bool started = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    if (NavigationPolicy::allows(info.url(), true)) {
        m_loadReported = started;
        // The engine's own error page, when it loads, is no page of the site either.
        sendEvent(started ? QStringLiteral("loadStarted") : QStringLiteral("loadFinished"), info.url(),
                  info.status() != QWebEngineLoadingInfo::LoadFailedStatus && !info.isErrorPage());
        return;
    }
    // A refused address starts and stops a load that never happens: the module hears of neither, unless a
    // load it heard start was redirected there, which then ends where the view stays.
    if (!started && m_loadReported) {
        m_loadReported = false;
        sendEvent(QStringLiteral("loadFinished"), m_page->url());
    }
}

void WebViewHost::sendEvent(const QString& event, const QUrl& url, bool ok) {
    if (!m_sink) {
        return;
    }
    QCborMap map{{QStringLiteral("event"), event}, {QStringLiteral("url"), urlValue(url)}};
    if (event == QLatin1String("loadFinished")) {
        map.insert(QStringLiteral("ok"), ok);
    }
    m_sink->success(map);
}

} // namespace quorvantis::runner

#include "moc_web_view_host.cpp"
