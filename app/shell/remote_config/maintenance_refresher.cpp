#include "shell/remote_config/maintenance_refresher.h"

#include "tasks/start_detached.h"

#include <QGuiApplication>

namespace quorvantis::shell {

MaintenanceRefresher::MaintenanceRefresher(Refresh refresh, Log log, std::chrono::milliseconds interval,
                                           QObject* parent)
    : QObject(parent)
    , m_refresh(std::move(refresh))
    , m_log(std::move(log)) {
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, [this] { framework::startDetached(refreshRemoteConfig()); });
    m_timer.start();
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive) {
                        framework::startDetached(refreshRemoteConfig());
                    }
                });
    }
}

QCoro::Task<> MaintenanceRefresher::refreshRemoteConfig() {
    if (m_busy) {
        co_return;
    }
    m_busy = true;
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
