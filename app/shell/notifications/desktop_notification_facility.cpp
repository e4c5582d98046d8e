/*
 * Sends notifications to the desktop's notification server over D-Bus. Both operations build a
 * message with call(), await the reply without blocking the event loop and turn an error reply
 * into an AppException; nothing is remembered between calls.
 */
#include "shell/notifications/desktop_notification_facility.h"

#include "errors/app_exception.h"

#include <QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace quorvantis::shell {

namespace {

constexpr auto kService = "org.freedesktop.Notifications";
constexpr auto kPath = "/org/freedesktop/Notifications";
constexpr auto kInterface = "org.freedesktop.Notifications";
constexpr int kDefaultTimeout = -1;

QDBusMessage call(const char* method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

} // namespace

QCoro::Task<> DesktopNotificationFacility::initialise() {
    // This request shows nothing on screen; an answer proves that a server is running. No answer
    // within 3000 ms counts as an error.
    const QDBusPendingReply<QString, QString, QString, QString> reply =
        co_await QDBusConnection::sessionBus().asyncCall(call("GetServerInformation"), 3000);
    if (reply.isError()) {
        throw framework::AppException(QStringLiteral("Notifications indisponibles : ") +
                                      reply.error().message());
    }
}

QCoro::Task<> DesktopNotificationFacility::show(QString title, QString body, QString channelName,
                                                QString channelDescription) {
    Q_UNUSED(channelDescription);
    QDBusMessage message = call("Notify");
    QVariantMap hints;
    // The channel becomes the notification's category, which desktops use to group and filter.
    hints.insert(QStringLiteral("category"), channelName);
    // Notify fixes the order and types of its arguments. The second is the id of a notification to
    // replace, where 0 asks for a new one; it must be unsigned, as a plain 0 would be sent as a
    // signed integer.
    message << QStringLiteral("quorvantis") << 0u << QString() << title << body << QStringList() << hints
            << kDefaultTimeout;
    const QDBusPendingReply<uint> reply = co_await QDBusConnection::sessionBus().asyncCall(message, 5000);
    if (reply.isError()) {
        throw framework::AppException(reply.error().message());
    }
}

} // namespace quorvantis::shell
