#pragma once

#include "hosted/hosted_backend_options.h"
#include "quorvantis/channels/event_channel.h"
#include "quorvantis/channels/method_channel.h"

#include <QCborMap>
#include <QHash>
#include <QStringList>
#include <chrono>
#include <functional>
#include <qcoro/qcorotask.h>

namespace quorvantis::framework {

// Remote configuration through its plugin. The typed reads are synchronous: they read the values the
// client copied after the last change of defaults or activation.
class RemoteConfigClient {
public:
    RemoteConfigClient(channels::BinaryMessenger& messenger, HostedBackendOptions options);

    QCoro::Task<> initialize();
    QCoro::Task<> setDefaults(const QCborMap& defaults);
    QCoro::Task<> setConfigSettings(std::chrono::seconds fetchTimeout,
                                    std::chrono::seconds minimumFetchInterval);
    QCoro::Task<> fetch();
    // True when new values became active.
    QCoro::Task<bool> activate();
    QCoro::Task<bool> fetchAndActivate();

    // The hosted interface's rules: "1", "true", "t", "yes", "y", "on" (any case) are true; an absent or
    // unreadable value gives false, 0, 0.0 or the empty text.
    bool getBool(const QString& key) const;
    qint64 getInt(const QString& key) const;
    double getDouble(const QString& key) const;
    QString getString(const QString& key) const;
    // "remote", "default" or "static" (no value).
    QString sourceOf(const QString& key) const;

    // Updates of the fetched values, found by polling every pollInterval; each carries the changed keys.
    [[nodiscard]] channels::EventChannel::Subscription
    onConfigUpdated(std::function<void(const QStringList& updatedKeys)> onUpdate,
                    std::function<void(const QString& code, const QString& message)> onError = {},
                    std::chrono::milliseconds pollInterval = std::chrono::seconds(60));

private:
    QCoro::Task<QCborValue> invoke(const QString& method, QCborMap arguments = {});
    QCoro::Task<> refreshValues();

    channels::MethodChannel m_channel;
    channels::EventChannel m_updates;
    HostedBackendOptions m_options;
    QHash<QString, QCborMap> m_values; // key -> {"value", "source"}
};

} // namespace quorvantis::framework
