#pragma once

#include "shell/remote_config/remote_config_source.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

namespace quorvantis::shell {

// The remote configuration of the process: the maintenance switch, the forced refresh and the update
// decision. refreshSignal fires after every forced refresh, successful or not.
class RemoteConfigService : public QObject {
    Q_OBJECT
public:
    using Log = std::function<void(const QString&)>;

    static constexpr std::chrono::seconds kFetchTimeout{10};
    static constexpr std::chrono::seconds kMinimumFetchInterval{4 * 3600};

    RemoteConfigService(RemoteConfigSource& source, Log log);

    RemoteConfigSource& source() { return m_source; }
    // The activated maintenance_mode; false (logged) when it cannot be read.
    bool readMaintenanceMode() const;
    QCoro::Task<> forceRemoteConfigRefresh();

    // True exactly when minimum is 1 or more and the installed build, trimmed, is a smaller decimal number.
    static bool isUpdateRequired(const QString& installedBuild, qint64 minimumBuild);
    // The update gate: the decision for the installed build and min_build_number, logged; false on failure.
    bool checkUpdateRequired(const QString& installedBuild) const;

signals:
    void refreshSignal();

private:
    RemoteConfigSource& m_source;
    Log m_log;
};

} // namespace quorvantis::shell
