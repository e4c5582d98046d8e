/*
 * Exposes remote configuration as providers built around one RemoteConfigService, which has to be
 * supplied by an override. maintenanceModeProvider is the live one: it emits the current value,
 * then another after real-time updates that activate without an exception and after each
 * refreshSignal. The others derive a value from the service or from the application version, and
 * remoteConfigRefreshProvider hands out a function that forces a refresh.
 */
#include "shell/remote_config/remote_config_providers.h"

#include "shell/diagnostics/diagnostic_logger.h"
#include "tasks/start_detached.h"

#include <QCoreApplication>
#include <optional>

namespace quorvantis::shell {

using framework::state::FutureProvider;
using framework::state::Lifetime;
using framework::state::Provider;
using framework::state::Ref;
using framework::state::StreamProvider;
using framework::state::StreamSink;

namespace {

void logUpdatesUnavailable(const QString& error) {
    logDiagnostic(QStringLiteral("[MAINTENANCE] Mises à jour Remote Config indisponibles : ") + error);
}

// Each real-time update is logged and activated, then the switch is read again. A failed activation is
// an error of the update stream: logged, and the stream goes on with the values it had.
QCoro::Task<> activateUpdate(RemoteConfigService* service, QStringList keys, StreamSink<bool> sink) {
    logDiagnostic(QStringLiteral("[REMOTE CONFIG] Mise à jour temps réel reçue : ") +
                  keys.join(QStringLiteral(", ")));
    // Stays empty only when activate() throws. A result of false is still a result: it is logged
    // and the switch is read and emitted again.
    std::optional<bool> activated;
    try {
        activated = co_await service->source().activate();
    } catch (const std::exception& error) {
        logUpdatesUnavailable(QString::fromUtf8(error.what()));
    }
    if (!activated) {
        co_return;
    }
    logDiagnostic(QStringLiteral("[REMOTE CONFIG] Activation : ") +
                  (*activated ? QStringLiteral("true") : QStringLiteral("false")));
    // Read from the service because keys carries only parameter names, not their values.
    sink.add(service->readMaintenanceMode());
}

// The installed version's build number, after the "+" of "1.0.0+334".
QString installedBuildNumber() {
    // Without a "+" the result is empty. Everything after the first "+" is kept, so "1.0.0+3+4"
    // would give "3+4".
    return QCoreApplication::applicationVersion().section(QLatin1Char('+'), 1);
}

} // namespace

// Has no value of its own, so the override must be in place before a provider that watches it is
// read.
const Provider<RemoteConfigService*> remoteConfigServiceProvider =
    Provider<RemoteConfigService*>::requiringOverride(
        "remoteConfigServiceProvider",
        "[REMOTE CONFIG] remoteConfigServiceProvider must be given by the module at start");

const StreamProvider<bool> maintenanceModeProvider("maintenanceModeProvider", [](Ref& ref,
                                                                                 StreamSink<bool> sink) {
    RemoteConfigService* service = ref.watch(remoteConfigServiceProvider);
    // Emitted at once, so that listeners have a value without waiting for an update or a refresh.
    sink.add(service->readMaintenanceMode());
    std::shared_ptr<RemoteConfigSource::Updates> updates = service->source().listenForUpdates(
        [service, sink](const QStringList& keys) {
            // The callback is no coroutine and cannot await, so the activation runs detached.
            // activateUpdate takes keys by value because the reference may end before the
            // coroutine does.
            framework::startDetached(activateUpdate(service, keys, sink));
        },
        logUpdatesUnavailable);
    const auto connection = QObject::connect(service, &RemoteConfigService::refreshSignal, service,
                                             [service, sink] { sink.add(service->readMaintenanceMode()); });
    // Capturing updates keeps the handle alive after this builder returns, until the dispose
    // callback is released. The signal connection is cut by hand because its context object is the
    // service, not this provider; left in place, it could go on adding to the sink after disposal.
    ref.onDispose([updates, connection]() mutable { QObject::disconnect(connection); });
});

const Provider<qint64> minBuildNumberProvider("minBuildNumberProvider", [](Ref& ref) {
    return ref.watch(remoteConfigServiceProvider)->source().getInt(QStringLiteral("min_build_number"));
});

const FutureProvider<QString> installedBuildNumberProvider("installedBuildNumberProvider",
                                                           [](Ref&) -> QCoro::Task<QString> {
                                                               co_return installedBuildNumber();
                                                           });

const FutureProvider<bool>
    updateRequiredProvider("updateRequiredProvider", [](Ref& ref) -> QCoro::Task<bool> {
        // Watched before the check, so this provider depends on the service; the body never
        // suspends, so ref is used only while the provider is being built.
        RemoteConfigService* service = ref.watch(remoteConfigServiceProvider);
        co_return service->checkUpdateRequired(installedBuildNumber());
    });

// Reads only the Windows key of the four update_url entries in the defaults.
const Provider<QString> updateUrlProvider("updateUrlProvider", [](Ref& ref) {
    return ref.watch(remoteConfigServiceProvider)->source().getString(QStringLiteral("update_url_windows"));
});

const Provider<std::function<QCoro::Task<>()>>
    remoteConfigRefreshProvider("remoteConfigRefreshProvider",
                                [](Ref& ref) -> std::function<QCoro::Task<>()> {
                                    // The service is looked up once and captured. Reading the
                                    // provider starts nothing; each call of the returned function
                                    // starts one refresh, and its type matches
                                    // MaintenanceRefresher::Refresh.
                                    RemoteConfigService* service = ref.watch(remoteConfigServiceProvider);
                                    return [service] {
                                        return service->forceRemoteConfigRefresh();
                                    };
                                });

} // namespace quorvantis::shell
