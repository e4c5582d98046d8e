/*
 * Finds out whether the default keyring can be used by reading one property of it over the session
 * bus. The reply, or the kind of error, is reduced to one of four states and passed to the
 * callback. Without a bus connection the callback runs before query returns; otherwise it runs
 * later from the event loop, so callers must cope with both.
 */
#include "secret_service_probe.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace quorvantis::runner {

namespace {

// These errors mean that nobody answered. Others fall to the default, since they suggest that a
// service was there to refuse the request.
bool serviceAbsent(QDBusError::ErrorType type) {
    switch (type) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoReply:
    case QDBusError::Disconnected:
    case QDBusError::TimedOut:
    case QDBusError::NoServer:
        return true;
    default:
        return false;
    }
}

SecretServiceProbe::State stateOf(const QDBusPendingReply<QDBusVariant>& reply) {
    if (!reply.isError()) {
        return reply.value().variant().toBool() ? SecretServiceProbe::State::locked
                                                : SecretServiceProbe::State::open;
    }
    const QDBusError error = reply.error();
    if (serviceAbsent(error.type()) ||
        error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
        return SecretServiceProbe::State::unavailable;
    }
    // The service answers but knows no default alias (an unknown object, method or property).
    return SecretServiceProbe::State::noDefaultCollection;
}

} // namespace

// The watcher is the context of its own connection and is freed with deleteLater, since it is
// still emitting the signal when the handler runs.
void SecretServiceProbe::query(std::function<void(State)> done) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(State::unavailable);
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets/aliases/default"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    // Asking must not launch a keyring service as a side effect; one that is not running counts as
    // unavailable.
    message.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         done(stateOf(*finished));
                     });
}

// The switch has no default, so a compiler can warn when a new state lacks its text. The open
// state leaves it and takes the final return.
QString SecretServiceProbe::describe(State state) {
    switch (state) {
    case State::locked:
        return QStringLiteral("The system keyring is locked.");
    case State::noDefaultCollection:
        return QStringLiteral("The system keyring has no default collection.");
    case State::unavailable:
        return QStringLiteral("No system keyring (Secret Service) is reachable on the session bus.");
    case State::open:
        break;
    }
    return QStringLiteral("The system keyring is open.");
}

} // namespace quorvantis::runner
