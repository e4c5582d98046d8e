/*
 * Reads the remote settings through the source it is given and turns them into decisions for the
 * gates. The two checks answer false when a read throws a standard exception, so a failed read
 * never closes a gate. The forced refresh instead hands its failure to the caller, after the
 * normal fetch interval is back and refreshSignal has gone out.
 */
#include "shell/remote_config/remote_config_service.h"

namespace quorvantis::shell {

RemoteConfigService::RemoteConfigService(RemoteConfigSource& source, Log log)
    : m_source(source)
    , m_log(std::move(log)) {}

bool RemoteConfigService::readMaintenanceMode() const {
    try {
        return m_source.getBool(QStringLiteral("maintenance_mode"));
    } catch (const std::exception& error) {
        m_log(QStringLiteral("[MAINTENANCE] Lecture impossible, pas de maintenance : ") +
              QString::fromUtf8(error.what()));
        return false;
    }
}

QCoro::Task<> RemoteConfigService::forceRemoteConfigRefresh() {
    std::exception_ptr failure;
    try {
        // The zero interval lets the fetch that follows go ahead however recent the last one was.
        co_await m_source.setConfigSettings(kFetchTimeout, std::chrono::seconds(0));
        const bool activated = co_await m_source.fetchAndActivate();
        m_log(QStringLiteral("[REMOTE CONFIG] Rafraîchissement forcé : ") +
              (activated ? QStringLiteral("true") : QStringLiteral("false")));
    } catch (...) {
        // Passed on below, once the usual settings are back and the maintenance stream was told.
        failure = std::current_exception();
    }
    // A coroutine may not co_await inside a catch handler, so the failure is stored above and the
    // normal interval is restored here on both paths.
    co_await m_source.setConfigSettings(kFetchTimeout, kMinimumFetchInterval);
    emit refreshSignal();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

bool RemoteConfigService::isUpdateRequired(const QString& installedBuild, qint64 minimumBuild) {
    // A minimum of 0 or less switches the gate off, whatever the installed build says.
    if (minimumBuild < 1) {
        return false;
    }
    bool parsed = false;
    // Text that is empty or not a whole decimal number leaves parsed false, so no update is
    // required. With a minimum of 335, " 334 " gives true, while "335" and "334a" give false.
    const qint64 installed = installedBuild.trimmed().toLongLong(&parsed, 10);
    return parsed && installed < minimumBuild;
}

bool RemoteConfigService::checkUpdateRequired(const QString& installedBuild) const {
    try {
        const qint64 minimum = m_source.getInt(QStringLiteral("min_build_number"));
        const bool required = isUpdateRequired(installedBuild, minimum);
        m_log(QStringLiteral("[UPDATE_GATE] Build installé=%1, minimum exigé=%2 → %3")
                  .arg(installedBuild)
                  .arg(minimum)
                  .arg(required ? QStringLiteral("mise à jour requise") : QStringLiteral("OK")));
        return required;
    } catch (const std::exception& error) {
        m_log(QStringLiteral("[UPDATE_GATE] Vérification impossible, démarrage non bloqué : ") +
              QString::fromUtf8(error.what()));
        return false;
    }
}

} // namespace quorvantis::shell

#include "moc_remote_config_service.cpp"
