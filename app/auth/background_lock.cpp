/*
 * Turns pairs of lifecycle events into a lock decision: a pause stores a flag and a time, and the
 * next resume measures from that time and clears both. A resume after a long enough pause sets the
 * session-unlocked provider to false. Lifecycle states other than paused and resumed are only
 * logged and leave the stored pause as it is.
 */
#include "background_lock.h"

#include "session_providers.h"

namespace quorvantis::auth {

using LifecycleState = framework::AppLifecycle::State;

BackgroundLock::BackgroundLock(framework::state::ProviderContainer& container,
                               framework::AppLifecycle& lifecycle, Clock clock, Log log, QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_clock(std::move(clock))
    , m_log(std::move(log)) {
    // With this object as the connection's context, Qt drops the connection when it is destroyed,
    // so the lambda cannot run on a dead object.
    connect(&lifecycle, &framework::AppLifecycle::stateChanged, this,
            [this](LifecycleState state) { onLifecycleStateChanged(state); });
    m_log(QStringLiteral("[AUTH_CHECKER] Observateur de cycle de vie enregistré."));
}

BackgroundLock::~BackgroundLock() {
    m_log(QStringLiteral("[AUTH_CHECKER] Observateur de cycle de vie retiré."));
}

void BackgroundLock::onLifecycleStateChanged(LifecycleState state) {
    m_log(QStringLiteral("[AUTH_CHECKER] onLifecycleStateChanged: ") +
          framework::AppLifecycle::nameOf(state));
    if (state == LifecycleState::paused) {
        m_wasPaused = true;
        // A second pause without a resume in between overwrites the time, so the measure starts at
        // the latest pause.
        m_pausedAt = m_clock();
        m_log(QStringLiteral("[AUTH_CHECKER] App mise en pause en arrière-plan."));
    } else if (state == LifecycleState::resumed) {
        onResumed();
    }
}

void BackgroundLock::onResumed() {
    if (!m_wasPaused) {
        m_log(QStringLiteral(
            "[AUTH_CHECKER] Reprise sans passage par \"paused\" (probable overlay Face ID/Touch "
            "ID ou permission). Pas de verrouillage."));
        return;
    }
    // Cut down to whole seconds, not rounded: 1,999,999 microseconds give 1 and leave the session
    // open, 2,000,000 give 2 and reach the lock check.
    const long long seconds =
        m_pausedAt
            ? std::chrono::duration_cast<std::chrono::microseconds>(m_clock() - *m_pausedAt).count() / 1000000
            : 0;
    m_log(
        QStringLiteral("[AUTH_CHECKER] App ressuscitée de l'arrière-plan. Durée: %1 secondes.").arg(seconds));
    if (seconds < kLockAfter.count()) {
        m_log(QStringLiteral("[AUTH_CHECKER] Reprise rapide (< 2s). Pas de verrouillage requis."));
    } else if (signedInWithSecondFactor()) {
        m_log(QStringLiteral(
            "[AUTH_CHECKER] Verrouillage de la session après pause prolongée en arrière-plan."));
        m_container.notifier(sessionUnlockedProvider).setState(false);
    }
    // Cleared after short and long pauses alike; otherwise a later resume without its own pause
    // would be measured from this old time.
    m_wasPaused = false;
    m_pausedAt.reset();
}

// The current values only: a second-factor check still running or failed locks nothing.
bool BackgroundLock::signedInWithSecondFactor() {
    const auto* user = m_container.read(authStateProvider).valueOrNull();
    if (user == nullptr || !user->has_value()) {
        return false;
    }
    const auto& enrolled = m_container.read(mfaEnrolledProvider);
    return enrolled.hasData() && *enrolled.valueOrNull();
}

} // namespace quorvantis::auth
