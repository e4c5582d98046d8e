/*
 * Puts the remote config client and the App Check client on one messenger and stacks the shell's
 * own objects on them, so that a test can drive both and watch the outcome. Remote config values
 * pass from the client through a source to the service, which the provider container is given by
 * override. Token requests go through the backend access to a counting wrapper, then to the hosted
 * source. All of it lives in one block of parts that the public methods reach into, so the object
 * must outlive any task it has returned.
 */
#include "module_gates.h"

#include "hosted/app_check_client.h"
#include "hosted/remote_config_client.h"
#include "hosted_app_check_source.h"
#include "hosted_remote_config_source.h"
#include "shell/backend/backend_access.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/remote_config/remote_config_defaults.h"
#include "shell/remote_config/remote_config_providers.h"
#include "shell/remote_config/remote_config_service.h"
#include "state/provider_container.h"

#include <algorithm>

namespace quorvantis::testing {

namespace {

// App Check over its plugin, counting the replies that come back.
class RepliesCounted : public shell::AppCheckTokenSource {
public:
    explicit RepliesCounted(shell::AppCheckTokenSource& inner)
        : m_inner(inner) {}

    QCoro::Task<> activate() override { co_await m_inner.activate(); }
    // The count goes up only once the inner call has come back: an empty token counts as a reply,
    // a call that throws or is still waiting does not.
    QCoro::Task<std::optional<QString>> token(bool forceRefresh) override {
        std::optional<QString> token = co_await m_inner.token(forceRefresh);
        ++replies;
        co_return token;
    }

    int replies = 0;

private:
    shell::AppCheckTokenSource& m_inner;
};

// Only the service's address goes into the override, so the service must outlive the container
// made from this list.
std::vector<framework::state::ProviderOverride>
withService(shell::RemoteConfigService& service, std::vector<framework::state::ProviderOverride> overrides) {
    overrides.push_back(shell::remoteConfigServiceProvider.overrideWithValue(&service));
    return overrides;
}

} // namespace

// Members are built in the order they are declared, each from earlier ones, and destroyed in
// reverse: the container goes before the service it points to. Reordering them would hand out
// references to objects not yet built.
struct ModuleGates::Parts {
    Parts(channels::BinaryMessenger& module, const framework::HostedBackendOptions& options,
          std::chrono::milliseconds updatePollInterval,
          std::vector<framework::state::ProviderOverride> overrides)
        : config(module, options)
        , configSource(config, updatePollInterval)
        , service(configSource, shell::logDiagnostic)
        , container(withService(service, std::move(overrides)))
        , appCheck(module, options)
        , appCheckSource(appCheck)
        , counted(appCheckSource)
        , access(counted) {}

    framework::RemoteConfigClient config;
    app::HostedRemoteConfigSource configSource;
    shell::RemoteConfigService service;
    framework::state::ProviderContainer container;
    // Empty until maintenance is watched; declared after the container so that it is released
    // first.
    framework::state::ProviderSubscription maintenance;
    framework::AppCheckClient appCheck;
    app::HostedAppCheckSource appCheckSource;
    RepliesCounted counted;
    shell::BackendAccess access;
    // Set last, so lines logged while the other members were built fall before the mark.
    std::size_t logStart = shell::DiagnosticLogger::shared().pendingLines().size();
};

ModuleGates::ModuleGates(channels::BinaryMessenger& module, const framework::HostedBackendOptions& options,
                         std::chrono::milliseconds updatePollInterval,
                         std::vector<framework::state::ProviderOverride> overrides)
    : m_parts(std::make_unique<Parts>(module, options, updatePollInterval, std::move(overrides))) {}

// Defaulted here because the unique_ptr can only delete the parts where their type is complete.
ModuleGates::~ModuleGates() = default;

// Each step waits for the one before; an exception from one ends the task and the later steps do
// not run.
QCoro::Task<> ModuleGates::startRemoteConfig() {
    framework::RemoteConfigClient& config = m_parts->config;
    co_await config.initialize();
    co_await config.setDefaults(shell::remoteConfigDefaults());
    co_await config.setConfigSettings(shell::RemoteConfigService::kFetchTimeout,
                                      shell::RemoteConfigService::kMinimumFetchInterval);
    co_await config.fetchAndActivate();
}

// Watching again replaces the earlier subscription, as only one is held.
void ModuleGates::watchMaintenance(std::function<void(bool)> onValue) {
    m_parts->maintenance = m_parts->container.listen(
        shell::maintenanceModeProvider,
        [onValue = std::move(onValue)](const auto*, const auto& value) {
            // States without a value are passed over, so the callback gets only real booleans.
            if (value.hasValue()) {
                onValue(value.requireValue());
            }
        },
        true);
}

QCoro::Task<> ModuleGates::refreshRemoteConfig() {
    co_await m_parts->container.read(shell::remoteConfigRefreshProvider)();
}

bool ModuleGates::readMaintenanceMode() const {
    return m_parts->service.readMaintenanceMode();
}

QCoro::Task<> ModuleGates::activateAppCheck() {
    co_await m_parts->access.activateAppCheck();
}

bool ModuleGates::appCheckActivated() const {
    return m_parts->access.appCheckActivated();
}

QCoro::Task<std::optional<QString>> ModuleGates::getAppCheckToken() {
    co_return co_await m_parts->access.getAppCheckToken();
}

framework::state::ProviderContainer& ModuleGates::container() {
    return m_parts->container;
}

shell::RemoteConfigService& ModuleGates::service() {
    return m_parts->service;
}

int ModuleGates::appCheckReplies() const {
    return m_parts->counted.replies;
}

bool ModuleGates::logged(const QString& text) const {
    const auto& pending = shell::DiagnosticLogger::shared().pendingLines();
    // The list may have become shorter than the mark: with a mark of 5 and 3 lines left, the
    // search starts at the end and finds nothing instead of running past it.
    const auto from =
        pending.begin() + static_cast<std::ptrdiff_t>(std::min(m_parts->logStart, pending.size()));
    return std::any_of(from, pending.end(), [&](const QString& line) { return line.contains(text); });
}

} // namespace quorvantis::testing
