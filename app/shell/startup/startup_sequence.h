#pragma once

#include "shell/startup/startup_steps.h"

#include <QCoroTask>
#include <QString>
#include <functional>

namespace quorvantis::shell {

// The module's numbered start: each step awaited in order and logged with "[STARTUP]". Localisation and
// backend failures abandon the start, which the user is shown; the environment, remote configuration, App
// Check and notifications are tolerated; a failure of the local store or the interface shows the
// storage-error screen instead, or the keyring variant of it when the key step met a locked or missing
// keyring.
class StartupSequence {
public:
    enum class Outcome { started, abandoned, storageError };
    using Log = std::function<void(const QString&)>;

    StartupSequence(StartupSteps steps, Log log);

    QCoro::Task<Outcome> run();
    // After the keyring screen: steps 10 to 13 again, under the same guard as at the start.
    QCoro::Task<Outcome> retryFromBoxKey();

private:
    QCoro::Task<bool> runFatalSteps();
    QCoro::Task<> runToleratedSteps();
    QCoro::Task<Outcome> runGuarded(QCoro::Task<> (StartupSequence::*steps)());
    QCoro::Task<> runStorageGuardedSteps();
    QCoro::Task<> runBoxKeyAndInterfaceSteps();

    StartupSteps m_steps;
    Log m_log;
};

} // namespace quorvantis::shell
