/*
 * Sends a URL to the launcher plugin, either to ask whether it can be opened or to open it. The
 * two calls are independent: launch does not check canLaunch first.
 */
#include "platform/url_launcher.h"

#include "platform/channel_call.h"

#include <QCborMap>

namespace quorvantis::framework {

namespace {

const QString kUrlLauncherChannel = QStringLiteral("quorvantis/url_launcher");

QCborMap urlArguments(const QString& url) {
    QCborMap arguments;
    arguments.insert(QStringLiteral("url"), url);
    return arguments;
}

} // namespace

QCoro::Task<bool> UrlLauncher::canLaunch(QString url) {
    const QCborMap arguments = urlArguments(url);
    const QCborValue value = co_await callMethodValue(
        channels::MethodChannel(m_messenger, kUrlLauncherChannel), QStringLiteral("canLaunch"), arguments);
    // toBool falls back to false, so a null reply or one of another type means the link cannot be
    // launched.
    co_return value.toBool();
}

QCoro::Task<bool> UrlLauncher::launch(QString url) {
    const QCborMap arguments = urlArguments(url);
    const QCborValue value = co_await callMethodValue(
        channels::MethodChannel(m_messenger, kUrlLauncherChannel), QStringLiteral("launch"), arguments);
    // As in canLaunch, anything but a boolean true counts as not launched.
    co_return value.toBool();
}

} // namespace quorvantis::framework
