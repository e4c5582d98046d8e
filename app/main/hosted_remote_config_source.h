/*
 * Adapts the plugin's client to the interface the gates are written against. Reads, settings and
 * fetches are passed straight to the client, and nothing is cached here. Following changes takes
 * more: the callbacks are fitted to the client's form, and its subscription is wrapped in an
 * object the caller owns.
 */
#pragma once

#include "hosted/remote_config_client.h"
#include "shell/remote_config/remote_config_source.h"

#include <chrono>

namespace quorvantis::app {

// Remote configuration as the gates see it, over the remote-configuration plugin's client.
class HostedRemoteConfigSource : public shell::RemoteConfigSource {
public:
    // How often the plugin asks the service for changed values while the maintenance switch is followed.
    static constexpr std::chrono::milliseconds kUpdatePollInterval{std::chrono::seconds(60)};

    // The client is kept by reference and must outlive this object. The interval can be set by the
    // caller, for instance to poll faster than once a minute.
    explicit HostedRemoteConfigSource(framework::RemoteConfigClient& client,
                                      std::chrono::milliseconds updatePollInterval = kUpdatePollInterval)
        : m_client(client)
        , m_updatePollInterval(updatePollInterval) {}

    bool getBool(const QString& key) const override { return m_client.getBool(key); }
    qint64 getInt(const QString& key) const override { return m_client.getInt(key); }
    QString getString(const QString& key) const override { return m_client.getString(key); }
    QCoro::Task<> setConfigSettings(std::chrono::seconds fetchTimeout,
                                    std::chrono::seconds minimumFetchInterval) override {
        co_await m_client.setConfigSettings(fetchTimeout, minimumFetchInterval);
    }
    QCoro::Task<bool> fetchAndActivate() override { co_return co_await m_client.fetchAndActivate(); }
    QCoro::Task<bool> activate() override { co_return co_await m_client.activate(); }
    // The subscription lives as long as the returned object, so the caller has to hold on to it
    // while it wants updates. Of the two error texts only the message is passed on, and an empty
    // onError is allowed: errors are then dropped.
    std::unique_ptr<Updates> listenForUpdates(OnUpdate onUpdate, OnError onError) override {
        return std::make_unique<Subscription>(m_client.onConfigUpdated(
            std::move(onUpdate),
            [onError = std::move(onError)](const QString&, const QString& message) {
                if (onError) {
                    onError(message);
                }
            },
            m_updatePollInterval));
    }

private:
    // Hides the channel's type behind Updates. It shares its name with the channel's own class,
    // which is why that one is written with its full scope.
    class Subscription : public Updates {
    public:
        explicit Subscription(channels::EventChannel::Subscription subscription)
            : m_subscription(std::move(subscription)) {}

    private:
        channels::EventChannel::Subscription m_subscription;
    };

    framework::RemoteConfigClient& m_client;
    std::chrono::milliseconds m_updatePollInterval;
};

} // namespace quorvantis::app
