#pragma once

#include "shell/remote_config/remote_config_service.h"
#include "state/future_provider.h"
#include "state/provider.h"
#include "state/stream_provider.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

namespace quorvantis::shell {

// The process's remote configuration, given by the module's root scope at start.
extern const framework::state::Provider<RemoteConfigService*> remoteConfigServiceProvider;
// maintenance_mode, followed live: real-time updates and forced refreshes re-read it.
extern const framework::state::StreamProvider<bool> maintenanceModeProvider;
extern const framework::state::Provider<qint64> minBuildNumberProvider;
// The build number of the installed version ("1.0.0+334" gives "334").
extern const framework::state::FutureProvider<QString> installedBuildNumberProvider;
extern const framework::state::FutureProvider<bool> updateRequiredProvider;
extern const framework::state::Provider<QString> updateUrlProvider;
extern const framework::state::Provider<std::function<QCoro::Task<>()>> remoteConfigRefreshProvider;

} // namespace quorvantis::shell
