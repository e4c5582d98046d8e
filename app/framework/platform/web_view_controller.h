#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_channel.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

namespace quorvantis::framework {

// What the module asks of one web view of the webview plugin, over its channel "quorvantis/webview/" + id.
// A plugin error or an answer of the wrong kind ("bad_reply") is thrown as a PlatformException.
class WebViewController : public QObject {
    Q_OBJECT
public:
    WebViewController(channels::BinaryMessenger& messenger, qint64 viewId, QObject* parent = nullptr);

    // Not awaited; the view's load events report the progress.
    void loadUrl(const QString& url);
    void goBack();
    void goForward();
    // The view as PNG bytes (quality 0 to 100), taken once its pending updates are painted; none when the
    // view gives no picture.
    QCoro::Task<std::optional<QByteArray>> takeScreenshot(int quality);
    // The script's result as text, none when it gives nothing.
    QCoro::Task<std::optional<QString>> runScript(const QString& script);
    // None on the blank start page.
    QCoro::Task<std::optional<QString>> currentUrl();

private:
    void send(const QString& method, const QCborValue& arguments);

    channels::MethodChannel m_channel;
};

} // namespace quorvantis::framework
