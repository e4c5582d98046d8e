#pragma once

#include "hosted_options.h"
#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/event_channel.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"
#include "rest_client.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMap>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

namespace quorvantis::runner::firebase {

// "quorvantis/firebase_remote_config": defaults, fetch settings, fetch and activate, reads. The REST
// interface has no push, so "quorvantis/firebase_remote_config/updates" polls the fetch endpoint and sends
// {"updatedKeys": [...]} whenever the fetched values change; the listener then activates them.
class FirebaseRemoteConfigPlugin {
public:
    static constexpr int kDefaultFetchTimeoutSeconds = 60;
    static constexpr int kDefaultMinimumFetchIntervalSeconds = 12 * 3600;
    static constexpr int kDefaultPollIntervalMs = 60 * 1000;

    explicit FirebaseRemoteConfigPlugin(QvMessengerRef messenger);
    ~FirebaseRemoteConfigPlugin();
    FirebaseRemoteConfigPlugin(const FirebaseRemoteConfigPlugin&) = delete;
    FirebaseRemoteConfigPlugin& operator=(const FirebaseRemoteConfigPlugin&) = delete;
    static void registerWith(QvPluginRegistrarRef registrar);

private:
    using Values = QMap<QString, QString>;

    QCoro::Task<QCborValue> dispatch(channels::MethodCall call);
    // Fetches unless the last successful fetch is younger than the minimum interval (ignore it to poll).
    QCoro::Task<> fetch(bool honourMinimumInterval);
    QCoro::Task<Values> fetchRemote();
    QCoro::Task<QString> installationToken(QDeadlineTimer deadline);
    static int remainingMs(const QDeadlineTimer& deadline);
    void throwIfTimedOut(const RestReply& reply) const;
    bool activate();
    QCborMap valueOf(const QString& key) const;
    void poll();
    const HostedOptions& options() const;

    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
    channels::EventChannel m_updates;
    RestClient m_rest;
    std::optional<HostedOptions> m_options;
    Values m_defaults;
    std::optional<Values> m_fetched; // nothing until a fetch succeeded
    Values m_active;
    bool m_fetchedIsActive = true;
    int m_fetchTimeoutSeconds = kDefaultFetchTimeoutSeconds;
    int m_minimumFetchIntervalSeconds = kDefaultMinimumFetchIntervalSeconds;
    QElapsedTimer m_sinceLastFetch;
    QString m_installationId;
    QString m_installationToken;
    std::optional<channels::EventSink> m_updateSink;
    std::unique_ptr<QTimer> m_pollTimer;
    bool m_polling = false;
};

} // namespace quorvantis::runner::firebase
