#pragma once

#include "lifecycle/app_lifecycle.h"
#include "state/provider_container.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace quorvantis::auth {

// Locks the session again when the application comes back after a pause of two whole seconds or more in
// the background, for a signed-in user whose second-factor check says true. Made once for the run by the
// root scope, so no screen's coming and going removes it.
class BackgroundLock : public QObject {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using Log = std::function<void(const QString&)>;

    static constexpr std::chrono::seconds kLockAfter{2};

    BackgroundLock(framework::state::ProviderContainer& container, framework::AppLifecycle& lifecycle,
                   Clock clock, Log log, QObject* parent = nullptr);
    ~BackgroundLock() override;

    bool wasPaused() const { return m_wasPaused; }
    std::optional<std::chrono::system_clock::time_point> pausedAt() const { return m_pausedAt; }

    void onLifecycleStateChanged(framework::AppLifecycle::State state);

private:
    void onResumed();
    bool signedInWithSecondFactor();

    framework::state::ProviderContainer& m_container;
    Clock m_clock;
    Log m_log;
    bool m_wasPaused = false;
    std::optional<std::chrono::system_clock::time_point> m_pausedAt;
};

} // namespace quorvantis::auth
