#pragma once

#include "lifecycle/app_lifecycle.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace quorvantis::shell {

// While the maintenance screen is shown: refreshes remote configuration every 300 s and whenever the
// application comes back to the foreground, one refresh at a time.
class MaintenanceRefresher : public QObject {
public:
    using Refresh = std::function<QCoro::Task<>()>;
    using Log = std::function<void(const QString&)>;

    static constexpr std::chrono::seconds kRefreshInterval{300};

    // Follows lifecycle back to the foreground while it lives.
    MaintenanceRefresher(Refresh refresh, Log log, framework::AppLifecycle& lifecycle,
                         std::chrono::milliseconds interval = kRefreshInterval, QObject* parent = nullptr);

    // Never fails outward; returns at once while another refresh runs.
    QCoro::Task<> refreshRemoteConfig();
    bool refreshBusy() const { return m_busy; }

private:
    Refresh m_refresh;
    Log m_log;
    QTimer m_timer;
    bool m_busy = false;
};

} // namespace quorvantis::shell
