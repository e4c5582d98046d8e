#pragma once

#include "localisation/localisation.h"
#include "platform/local_verification.h"
#include "platform/secure_storage.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace quorvantis::auth {

// The local verification of the person at the machine, and the quick-login credentials in secure storage.
class LocalAuthRepository {
public:
    using Console = std::function<void(const QString&)>;

    LocalAuthRepository(framework::LocalVerification& verification, framework::SecureStorage& storage,
                        const framework::Localisation& localisation, Console console);

    // Whether the person passed the verification; false when it is unavailable, refused or failed.
    QCoro::Task<bool> authenticateWithBiometrics();
    // Whether a verification can be offered at all; false on any failure.
    QCoro::Task<bool> canUseBiometrics();

    // Storage failures reach the caller.
    QCoro::Task<std::optional<QString>> readStoredCredential(QString key);
    QCoro::Task<> storeCredential(QString key, QString value);
    QCoro::Task<> deleteStoredCredential(QString key);

    // What the prompt asks of the facility: no dialogs of its own, kept across a trip to the background,
    // a sensitive transaction, the device's PIN or password accepted besides biometrics, and the texts of
    // a prompt the facility draws itself.
    static framework::LocalVerificationOptions promptOptions(const framework::Localisation& localisation);

private:
    QCoro::Task<bool> verificationAvailable();

    framework::LocalVerification& m_verification;
    framework::SecureStorage& m_storage;
    const framework::Localisation& m_localisation;
    Console m_console;
};

} // namespace quorvantis::auth
