#pragma once

#include "module_clients.h"
#include "state/provider_container.h"

#include <QPointer>
#include <QString>
#include <memory>

namespace quorvantis::auth {
class BackgroundLock;
class SessionGuard;
} // namespace quorvantis::auth

namespace quorvantis::shell {
class AppRoot;
}

namespace quorvantis::app {

// The interface of the run: the root scope with its overrides and every factory the subsystems need,
// the background lock and the session guard registered once for the run over it, and the root view with
// the start-screen gate as route "/".
class ModuleInterface {
public:
    explicit ModuleInterface(const ModuleClients& clients);
    ~ModuleInterface();

    framework::state::ProviderContainer& scope() { return *m_scope; }

    // The root view; whoever shows it owns it. fontsFolder holds the theme's fonts.
    shell::AppRoot* makeRoot(const QString& fontsFolder);

private:
    ModuleClients m_clients;
    std::unique_ptr<framework::state::ProviderContainer> m_scope;
    std::unique_ptr<auth::BackgroundLock> m_lock;
    std::unique_ptr<auth::SessionGuard> m_guard;
    // Keeps the cloud mirror following the signed-in user, so a sign-out stops its queries at once.
    framework::state::ProviderSubscription m_cloudMirror;
    QPointer<shell::AppRoot> m_root;
};

} // namespace quorvantis::app
