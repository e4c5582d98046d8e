#include "local_auth_repository.h"

namespace quorvantis::auth {

LocalAuthRepository::LocalAuthRepository(framework::LocalVerification& verification,
                                         framework::SecureStorage& storage,
                                         const framework::Localisation& localisation, Console console)
    : m_verification(verification)
    , m_storage(storage)
    , m_localisation(localisation)
    , m_console(std::move(console)) {}

framework::LocalVerificationOptions LocalAuthRepository::promptOptions() {
    framework::LocalVerificationOptions options;
    options.useErrorDialogs = false;
    options.stickyAuth = true;
    options.sensitiveTransaction = true;
    options.biometricOnly = false;
    return options;
}

QCoro::Task<bool> LocalAuthRepository::verificationAvailable() {
    // Awaited outside the conditions: g++ 12 mishandles a co_await inside an if condition.
    const bool biometrics = co_await m_verification.canCheckBiometrics();
    if (biometrics) {
        co_return true;
    }
    co_return co_await m_verification.isDeviceSupported();
}

QCoro::Task<bool> LocalAuthRepository::authenticateWithBiometrics() {
    try {
        const bool available = co_await verificationAvailable();
        if (!available) {
            co_return false;
        }
        co_return co_await m_verification.authenticate(
            m_localisation.tr("ui.local_auth_repository.veuillez_vous_authentifier_pour_acceder"),
            promptOptions());
    } catch (const std::exception& error) {
        m_console(QStringLiteral("LocalAuth error: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
}

QCoro::Task<bool> LocalAuthRepository::canUseBiometrics() {
    try {
        co_return co_await verificationAvailable();
    } catch (const std::exception&) {
        // A facility that cannot even answer offers no verification.
        co_return false;
    }
}

QCoro::Task<std::optional<QString>> LocalAuthRepository::readStoredCredential(QString key) {
    co_return co_await m_storage.read(std::move(key));
}

QCoro::Task<> LocalAuthRepository::storeCredential(QString key, QString value) {
    co_await m_storage.write(std::move(key), std::move(value));
}

QCoro::Task<> LocalAuthRepository::deleteStoredCredential(QString key) {
    co_await m_storage.remove(std::move(key));
}

} // namespace quorvantis::auth
