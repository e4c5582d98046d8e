#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

namespace quorvantis::shell {

// What the remote-configuration gates need of the remote-configuration client.
class RemoteConfigSource {
public:
    // Cancels its update stream when destroyed.
    class Updates {
    public:
        virtual ~Updates() = default;
    };
    using OnUpdate = std::function<void(const QStringList& updatedKeys)>;
    using OnError = std::function<void(const QString& message)>;

    virtual ~RemoteConfigSource() = default;

    virtual bool getBool(const QString& key) const = 0;
    virtual qint64 getInt(const QString& key) const = 0;
    virtual QString getString(const QString& key) const = 0;
    virtual QCoro::Task<> setConfigSettings(std::chrono::seconds fetchTimeout,
                                            std::chrono::seconds minimumFetchInterval) = 0;
    // True when new values became active.
    virtual QCoro::Task<bool> fetchAndActivate() = 0;
    virtual QCoro::Task<bool> activate() = 0;
    virtual std::unique_ptr<Updates> listenForUpdates(OnUpdate onUpdate, OnError onError) = 0;
};

} // namespace quorvantis::shell
