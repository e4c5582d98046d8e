#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>

namespace quorvantis::shell {

// The work behind each numbered start-up step. Every step reports failure by throwing.
struct StartupSteps {
    // The steps whose failure abandons the start.
    enum class FatalStep { localisation, backend };

    std::function<void()> installCrashHandlers;
    std::function<QCoro::Task<>()> initLocalisation;
    std::function<QCoro::Task<>()> loadEnvironment;
    // Initialises the environment from the text "# placeholder" when ".env" could not be loaded.
    std::function<QCoro::Task<>()> initEmptyEnvironment;
    std::function<QCoro::Task<>()> initBackend;
    std::function<QCoro::Task<>()> initRemoteConfig;
    std::function<QCoro::Task<>()> activateAppCheck;
    std::function<QCoro::Task<>()> initLocalStore;
    std::function<QCoro::Task<QByteArray>()> loadOrCreateBoxKey;
    std::function<QCoro::Task<>(QByteArray key)> openBox;
    std::function<QCoro::Task<>()> initNotifications;
    std::function<void()> showInterface;
    // The fallback application: the storage-error screen with the error's and the stack trace's texts.
    std::function<void(const QString& error, const QString& stackTrace)> showStorageError;
    // The same screen when the system keyring is locked or missing: the data is intact, so it offers to
    // run the key step again (StartupSequence::retryFromBoxKey) instead of the reset.
    std::function<void(const QString& error, const QString& stackTrace)> showKeyringUnavailable;
    // Tells the user that the start was abandoned at step, and why; the process ends when they close it.
    std::function<void(FatalStep step, const QString& error)> showStartupFailure;
};

} // namespace quorvantis::shell
