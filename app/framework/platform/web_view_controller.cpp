#include "platform/web_view_controller.h"

#include "platform/channel_call.h"
#include "platform/platform_exception.h"

#include <QCborMap>

namespace quorvantis::framework {

namespace {

// Out of the coroutines: GCC 12 cannot build string literals inside one.
const QString kTakeScreenshot = QStringLiteral("takeScreenshot");
const QString kRunScript = QStringLiteral("runScript");
const QString kCurrentUrl = QStringLiteral("currentUrl");

QCborMap argument(const char* name, const QCborValue& value) {
    return QCborMap{{QString::fromLatin1(name), value}};
}

[[noreturn]] void badWebViewReply(const QString& method) {
    throw PlatformException(
        QStringLiteral("bad_reply"),
        QStringLiteral("The web view answered %1 with a value of the wrong kind.").arg(method));
}

// The answer, null or of the kind asked for; any other kind is a "bad_reply". The channel is copied in, so
// the answer may come after the controller is gone.
QCoro::Task<QCborValue> nullOr(QCborValue::Type kind, channels::MethodChannel channel, QString method,
                               QCborValue arguments) {
    QCborValue value = co_await callMethodValue(std::move(channel), method, std::move(arguments));
    if (!value.isNull() && value.type() != kind) {
        badWebViewReply(method);
    }
    co_return value;
}

} // namespace

WebViewController::WebViewController(channels::BinaryMessenger& messenger, qint64 viewId, QObject* parent)
    : QObject(parent)
    , m_channel(messenger, QStringLiteral("quorvantis/webview/%1").arg(viewId)) {}

void WebViewController::loadUrl(const QString& url) {
    send(QStringLiteral("loadUrl"), QCborMap{{QStringLiteral("url"), url}});
}

void WebViewController::goBack() {
    send(QStringLiteral("goBack"), QCborValue(nullptr));
}

void WebViewController::goForward() {
    send(QStringLiteral("goForward"), QCborValue(nullptr));
}

void WebViewController::send(const QString& method, const QCborValue& arguments) {
    m_channel.invokeMethod(method, arguments, [](const channels::MethodResult&) {});
}

// Nothing of the controller is used once the call is sent.
QCoro::Task<std::optional<QByteArray>> WebViewController::takeScreenshot(int quality) {
    const QCborValue png =
        co_await nullOr(QCborValue::ByteArray, m_channel, kTakeScreenshot, argument("quality", quality));
    co_return png.isNull() ? std::nullopt : std::optional(png.toByteArray());
}

QCoro::Task<std::optional<QString>> WebViewController::runScript(const QString& script) {
    const QCborValue text =
        co_await nullOr(QCborValue::String, m_channel, kRunScript, argument("script", script));
    co_return text.isNull() ? std::nullopt : std::optional(text.toString());
}

QCoro::Task<std::optional<QString>> WebViewController::currentUrl() {
    const QCborValue text = co_await nullOr(QCborValue::String, m_channel, kCurrentUrl, QCborValue(nullptr));
    co_return text.isNull() ? std::nullopt : std::optional(text.toString());
}

} // namespace quorvantis::framework

#include "moc_web_view_controller.cpp"
