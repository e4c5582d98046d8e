/*
 * Recomputes the start-screen choice whenever a watched input changes and acts on the transitions,
 * not on the state itself. follow compares the new choice with the stored one, sets or clears the
 * cover's page factory, and calls returnToStart on entering login.
 */
#include "session_guard.h"

#include "biometric_unlock_screen.h"
#include "shell/root/session_cover_provider.h"
#include "watch_auth_checker_inputs.h"

namespace quorvantis::auth {

using Screen = AuthCheckerChoice::Screen;

// The steps up to the lock decide alone whether the lock or the login screen is chosen; the later ones
// stay loading here.
SessionGuard::SessionGuard(framework::state::ProviderContainer& container,
                           std::function<framework::Navigator*()> navigator, QObject* parent)
    : QObject(parent)
    , m_ref(container)
    , m_navigator(std::move(navigator)) {
    watchAuthCheckerInputs(m_ref, m_inputs, [this] { follow(); });
}

void SessionGuard::follow() {
    const Screen next = AuthCheckerChoice::choose(m_inputs).screen;
    // The old value is kept for the login test below, which must fire once per change.
    const Screen previous = std::exchange(m_screen, next);
    const bool cover = next == Screen::biometricUnlock;
    // Publishing a new factory on each input change would replace one already in place.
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
    // The name counts as well as the size: a single route that replaced the root is not the start.
    const bool atStart =
        routes.size() == 1 && routes.front().name == QLatin1String(framework::Navigator::rootRoute);
    if (!atStart) {
        navigator->popToRoot();
    }
}

} // namespace quorvantis::auth
