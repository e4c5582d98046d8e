/*
 * Puts the platform's user verification and the secure storage behind coroutines. The two public
 * verification calls share verificationAvailable and turn a std::exception into false, whereas the
 * credential calls forward to the storage without a handler. The verification, storage and
 * localisation are held by reference and have to outlive this object and its running coroutines.
 */
#include "local_auth_repository.h"

namespace quorvantis::auth {

LocalAuthRepository::LocalAuthRepository(framework::LocalVerification& verification,
                                         framework::SecureStorage& storage,
                                         const framework::Localisation& localisation, Console console)
    : m_verification(verification)
    , m_storage(storage)
    , m_localisation(localisation)
    , m_console(std::move(console)) {}

framework::LocalVerificationOptions
LocalAuthRepository::promptOptions(const framework::Localisation& localisation) {
    framework::LocalVerificationOptions options;
    options.useErrorDialogs = false;
    options.stickyAuth = true;
    options.sensitiveTransaction = true;
    options.biometricOnly = false;
    // A reference into options, so the texts assigned below are part of what is returned.
    framework::LocalVerificationPromptTexts& texts = options.promptTexts;
    texts.title = localisation.tr("ui.local_auth_prompt.verification_de_l_utilisateur");
    texts.user = localisation.tr("ui.local_auth_prompt.utilisateur_de_la_session");
    texts.password = localisation.tr("ui.local_auth_prompt.mot_de_passe_de_session");
    texts.cancel = localisation.tr("ui.local_auth_prompt.annuler");
    texts.confirm = localisation.tr("ui.local_auth_prompt.deverrouiller");
    texts.failure = localisation.tr("ui.local_auth_prompt.mot_de_passe_incorrect_reessayez");
    return options;
}

// Biometrics are asked about first, and device support decides only when they are not available. A
// machine that answers false and then true can therefore still verify its user, which fits
// biometricOnly being false in the prompt options.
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
        // Awaited inside the try block, so that an exception from the facility reaches the handler
        // below and becomes false.
        co_return co_await m_verification.authenticate(
            m_localisation.tr("ui.local_auth_repository.veuillez_vous_authentifier_pour_acceder"),
            promptOptions(m_localisation));
    } catch (const std::exception& error) {
        // The console line is the only place where a failure differs from a refusal; the caller
        // gets false for both.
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
    // The key is taken by value and so lives in the coroutine's frame across suspension; it is not
    // needed again and can be moved on.
    co_return co_await m_storage.read(std::move(key));
}

QCoro::Task<> LocalAuthRepository::storeCredential(QString key, QString value) {
    co_await m_storage.write(std::move(key), std::move(value));
}

QCoro::Task<> LocalAuthRepository::deleteStoredCredential(QString key) {
    co_await m_storage.remove(std::move(key));
}

} // namespace quorvantis::auth
