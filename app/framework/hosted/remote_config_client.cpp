/*
 * Keeps a local copy of the plugin's configuration values, so that the typed reads need no channel
 * call. Commands go through invoke(); those that can change the active values or defaults then
 * await refreshValues(), which rebuilds m_values from a getAll reply. fetch() and
 * setConfigSettings() leave the copy as it is. The getters parse the stored text on each read, and
 * update events arrive over a separate event channel without touching the copy.
 */
#include "hosted/remote_config_client.h"

#include "hosted/channel_call.h"

#include <QCborArray>

namespace quorvantis::framework {

RemoteConfigClient::RemoteConfigClient(channels::BinaryMessenger& messenger, HostedBackendOptions options)
    : m_channel(messenger, QStringLiteral("quorvantis/firebase_remote_config"))
    , m_updates(messenger, QStringLiteral("quorvantis/firebase_remote_config/updates"))
    , m_options(std::move(options)) {}

QCoro::Task<QCborValue> RemoteConfigClient::invoke(const QString& method, QCborMap arguments) {
    co_return co_await ChannelCall::invoke(m_channel, method, std::move(arguments));
}

QCoro::Task<> RemoteConfigClient::refreshValues() {
    const QCborMap all = (co_await invoke(QStringLiteral("getAll"))).toMap();
    // Cleared only once the reply is here: the old values stay readable during the call and
    // survive if it throws. There is no suspension between clearing and refilling, so other
    // coroutines on this thread don't see a half-filled table.
    m_values.clear();
    for (const auto& [key, value] : all) {
        m_values.insert(key.toString(), value.toMap());
    }
}

QCoro::Task<> RemoteConfigClient::initialize() {
    const QCborMap arguments{{QStringLiteral("options"), m_options.toMap()}};
    co_await invoke(QStringLiteral("initialize"), arguments);
    co_await refreshValues();
}

QCoro::Task<> RemoteConfigClient::setDefaults(const QCborMap& defaults) {
    const QCborMap arguments{{QStringLiteral("defaults"), defaults}};
    co_await invoke(QStringLiteral("setDefaults"), arguments);
    co_await refreshValues();
}

QCoro::Task<> RemoteConfigClient::setConfigSettings(std::chrono::seconds fetchTimeout,
                                                    std::chrono::seconds minimumFetchInterval) {
    const QCborMap arguments{
        {QStringLiteral("fetchTimeoutSeconds"), qint64(fetchTimeout.count())},
        {QStringLiteral("minimumFetchIntervalSeconds"), qint64(minimumFetchInterval.count())}};
    co_await invoke(QStringLiteral("setConfigSettings"), arguments);
}

// The getters keep their previous values after this; a later refresh, normally through activate(),
// brings in new ones.
QCoro::Task<> RemoteConfigClient::fetch() {
    co_await invoke(QStringLiteral("fetch"));
}

QCoro::Task<bool> RemoteConfigClient::activate() {
    const bool changed = (co_await invoke(QStringLiteral("activate"))).toBool();
    // Awaited before the flag is returned, so a caller that sees true can already read the
    // activated values. It runs for false as well.
    co_await refreshValues();
    co_return changed;
}

QCoro::Task<bool> RemoteConfigClient::fetchAndActivate() {
    const bool changed = (co_await invoke(QStringLiteral("fetchAndActivate"))).toBool();
    co_await refreshValues();
    co_return changed;
}

QString RemoteConfigClient::getString(const QString& key) const {
    // An unknown key gives an empty map, and a missing or non-text "value" entry then converts to
    // the empty string.
    return m_values.value(key).value(QStringLiteral("value")).toString();
}

bool RemoteConfigClient::getBool(const QString& key) const {
    static const QStringList kTrue = {QStringLiteral("1"),   QStringLiteral("true"), QStringLiteral("t"),
                                      QStringLiteral("yes"), QStringLiteral("y"),    QStringLiteral("on")};
    // " Yes " becomes "yes" and matches; "2" and "enabled" are not listed and read as false.
    return kTrue.contains(getString(key).trimmed().toLower());
}

qint64 RemoteConfigClient::getInt(const QString& key) const {
    // The whole text must be an integer: "12.5" gives 0 here, while getDouble() gives 12.5.
    return getString(key).trimmed().toLongLong();
}

double RemoteConfigClient::getDouble(const QString& key) const {
    return getString(key).trimmed().toDouble();
}

QString RemoteConfigClient::sourceOf(const QString& key) const {
    return m_values.value(key).value(QStringLiteral("source")).toString(QStringLiteral("static"));
}

channels::EventChannel::Subscription
RemoteConfigClient::onConfigUpdated(std::function<void(const QStringList&)> onUpdate,
                                    std::function<void(const QString&, const QString&)> onError,
                                    std::chrono::milliseconds pollInterval) {
    // The interval travels as the listen argument in milliseconds, so the default of 60 seconds is
    // sent as 60000.
    return m_updates.listen(QCborMap{{QStringLiteral("pollIntervalMs"), qint64(pollInterval.count())}},
                            {[onUpdate](const QCborValue& event) {
                                 QStringList keys;
                                 for (const QCborValue& key :
                                      event.toMap().value(QStringLiteral("updatedKeys")).toArray()) {
                                     keys.append(key.toString());
                                 }
                                 // Called even when the event carries no keys, then with an empty
                                 // list. onUpdate must hold a callable, as only onError is tested
                                 // first.
                                 onUpdate(keys);
                             },
                             [onError](const QString& code, const QString& message, const QCborValue&) {
                                 if (onError) {
                                     onError(code, message);
                                 }
                             },
                             {}});
}

} // namespace quorvantis::framework
