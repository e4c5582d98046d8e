/*
 * Runs the supplied coroutine at a fixed interval and on each return to the resumed state, both
 * through refreshRemoteConfig. A call that arrives during a refresh is dropped, not queued, and a
 * standard exception goes to the log function while the timer keeps running.
 */
#include "shell/remote_config/maintenance_refresher.h"

#include "tasks/start_detached.h"

namespace quorvantis::shell {

MaintenanceRefresher::MaintenanceRefresher(Refresh refresh, Log log, framework::AppLifecycle& lifecycle,
                                           std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent)
    , m_refresh(std::move(refresh))
    , m_log(std::move(log)) {
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, [this] { framework::startDetached(refreshRemoteConfig()); });
    m_timer.start();
    connect(&lifecycle, &framework::AppLifecycle::stateChanged, this,
            [this](framework::AppLifecycle::State state) {
                if (state == framework::AppLifecycle::State::resumed) {
                    framework::startDetached(refreshRemoteConfig());
                }
            });
}

QCoro::Task<> MaintenanceRefresher::refreshRemoteConfig() {
    if (m_busy) {
        co_return;
    }
    m_busy = true;
    // Null stands for success, hence isNull below rather than isEmpty: an exception whose what()
    // is empty is still logged.
    QString failure;
    try {
        co_await m_refresh();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isNull()) {
        m_log(QStringLiteral("[MAINTENANCE] Rafraîchissement Remote Config impossible : ") + failure);
    }
    m_busy = false;
}

} // namespace quorvantis::shell
