#pragma once

#include "hosted/hosted_backend_options.h"
#include "quorvantis/channels/binary_messenger.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvantis::shell {
class RemoteConfigService;
}

namespace quorvantis::testing {

// The module's remote-configuration gates and App Check helper over the plugin clients, wired as the
// start-up wires them.
class ModuleGates {
public:
    // overrides join the remote configuration in the root scope, as the module's other clients do.
    ModuleGates(channels::BinaryMessenger& module, const framework::HostedBackendOptions& options,
                std::chrono::milliseconds updatePollInterval,
                std::vector<framework::state::ProviderOverride> overrides = {});
    ~ModuleGates();

    // Initialise, defaults, fetch settings, fetch and activate, as start-up step 6 does.
    QCoro::Task<> startRemoteConfig();
    // Follows the maintenance switch as the start-screen gate does; onValue gets every value.
    void watchMaintenance(std::function<void(bool)> onValue);
    // The forced refresh that the maintenance screen runs.
    QCoro::Task<> refreshRemoteConfig();
    bool readMaintenanceMode() const;
    // The root scope the gates live in.
    framework::state::ProviderContainer& container();
    // The remote-configuration service, for a root scope of another's own.
    shell::RemoteConfigService& service();

    QCoro::Task<> activateAppCheck();
    bool appCheckActivated() const;
    QCoro::Task<std::optional<QString>> getAppCheckToken();
    // Token replies that reached the module from the plugin, in time or late.
    int appCheckReplies() const;

    // Whether a line holding text went to the diagnostics log since this object was made.
    bool logged(const QString& text) const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace quorvantis::testing
