#include "session_guard.h"

#include "biometric_unlock_screen.h"
#include "session_providers.h"
#include "shell/remote_config/remote_config_providers.h"
#include "shell/root/session_cover_provider.h"

namespace quorvantis::auth {

using framework::state::AsyncValue;
using Screen = AuthCheckerChoice::Screen;

// The steps up to the lock decide alone whether the lock or the login screen is chosen; the later ones
// stay loading here.
SessionGuard::SessionGuard(framework::state::ProviderContainer& container,
                           std::function<framework::Navigator*()> navigator, QObject* parent)
    : QObject(parent)
    , m_ref(container)
    , m_navigator(std::move(navigator)) {
    m_ref.watch(shell::maintenanceModeProvider, [this](const AsyncValue<bool>& value) {
        m_inputs.maintenanceMode = value;
        follow();
    });
    m_ref.watch(shell::updateRequiredProvider, [this](const AsyncValue<bool>& value) {
        m_inputs.updateRequired = value;
        follow();
    });
    m_ref.watch(authStateProvider, [this](const AsyncValue<std::optional<framework::HostedUser>>& value) {
        m_inputs.signedInUser = value;
        follow();
    });
    m_ref.watch(mfaEnrolledProvider, [this](const AsyncValue<bool>& value) {
        m_inputs.mfaEnrolled = value;
        follow();
    });
    m_ref.watch(sessionUnlockedProvider, [this](const bool& value) {
        m_inputs.sessionUnlocked = value;
        follow();
    });
    m_watching = true;
    follow();
}

void SessionGuard::follow() {
    if (!m_watching) {
        return;
    }
    const Screen next = AuthCheckerChoice::choose(m_inputs).screen;
    const Screen previous = std::exchange(m_screen, next);
    const bool cover = next == Screen::biometricUnlock;
    if (cover != m_covering) {
        m_covering = cover;
        framework::state::ProviderContainer& container = m_ref.container();
        m_ref.notifier(shell::sessionCoverProvider)
            .setState(cover ? framework::Navigator::PageFactory(
                                  [&container] { return new BiometricUnlockScreen(container); })
                            : framework::Navigator::PageFactory());
    }
    if (next == Screen::login && previous != Screen::login) {
        returnToStart();
    }
}

void SessionGuard::returnToStart() {
    framework::Navigator* navigator = m_navigator ? m_navigator() : nullptr;
    if (navigator == nullptr) {
        return;
    }
    const auto& routes = navigator->routes();
    const bool atStart =
        routes.size() == 1 && routes.front().name == QLatin1String(framework::Navigator::rootRoute);
    if (!atStart) {
        navigator->popToRoot();
    }
}

} // namespace quorvantis::auth
