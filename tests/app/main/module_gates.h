#pragma once

#include "hosted/hosted_backend_options.h"
#include "quorvantis/channels/binary_messenger.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvantis::testing {

// The module's remote-configuration gates and App Check helper over the plugin clients, wired as the
// start-up wires them.
class ModuleGates {
public:
    ModuleGates(channels::BinaryMessenger& module, const framework::HostedBackendOptions& options,
                std::chrono::milliseconds updatePollInterval);
    ~ModuleGates();

    // Initialise, defaults, fetch settings, fetch and activate, as start-up step 6 does.
    QCoro::Task<> startRemoteConfig();
    // Follows the maintenance switch as the start-screen gate does; onValue gets every value.
    void watchMaintenance(std::function<void(bool)> onValue);
    // The forced refresh that the maintenance screen runs.
    QCoro::Task<> refreshRemoteConfig();
    bool readMaintenanceMode() const;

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
