/*
 * Turns a biometric check or a typed account password into one Verdict. verify picks the route by
 * whether the device can do biometrics, and a refused biometric check does not fall through to the
 * password: a caller who wants that calls withAccountPassword itself. The password route asks in a
 * dialog, has the backend test the answer, and compares the signed-in user from before and after,
 * since each wait leaves time for a sign-out.
 */
#include "person_verification.h"

#include "account_password_dialog.h"
#include "auth_providers.h"
#include "hosted/hosted_auth_provider.h"
#include "hosted/hosted_service_error.h"
#include "localisation/localisation_provider.h"
#include "localisation/translation_key.h"
#include "navigation/modal_dialog.h"
#include "session_providers.h"
#include "tasks/mounted_guard.h"

namespace quorvantis::auth {

namespace {

using framework::translationKey;

// Folds two kinds of absence into one: a null pointer when the provider has no value, and an empty
// optional inside it when nobody is signed in. The user is returned as a copy, so it can be held
// across a co_await while the provider's state moves on.
std::optional<framework::HostedUser> signedInUser(framework::state::ProviderContainer& container) {
    const auto* user = container.read(authStateProvider).valueOrNull();
    return user != nullptr ? *user : std::nullopt;
}

// A code not listed here ends as refused, so an unfamiliar error can't pass for a verified person.
PersonVerification::Verdict verdictOf(const framework::HostedServiceError& error) {
    const QString& code = error.code();
    if (code == QLatin1String("invalid-credential") || code == QLatin1String("wrong-password")) {
        return PersonVerification::Verdict::wrongPassword;
    }
    if (code == QLatin1String("network-request-failed")) {
        return PersonVerification::Verdict::unreachable;
    }
    return PersonVerification::Verdict::refused;
}

} // namespace

QCoro::Task<PersonVerification::Verdict>
PersonVerification::verify(framework::state::ProviderContainer& container, QPointer<QWidget> parent) {
    const auto localAuth = container.read(localAuthRepositoryProvider);
    const bool deviceVerification = co_await localAuth->canUseBiometrics();
    if (deviceVerification) {
        co_return co_await localAuth->authenticateWithBiometrics() ? Verdict::verified : Verdict::refused;
    }
    // Without a verification of its own the machine would open to whoever sits at it: the account's
    // password stands in for it.
    co_return co_await withAccountPassword(container, parent, Because::noDeviceVerification);
}

QCoro::Task<PersonVerification::Verdict>
PersonVerification::withAccountPassword(framework::state::ProviderContainer& container,
                                        QPointer<QWidget> parent, Because because) {
    const auto user = signedInUser(container);
    // The parent may have been destroyed while verify waited for the biometrics answer, so it is
    // tested before a dialog is opened over it.
    if (!user || parent.isNull() || !framework::MountedGuard(parent.data()).mounted()) {
        co_return Verdict::refused;
    }
    const framework::Localisation& localisation = *container.read(framework::localisationProvider);
    const char* textKey =
        because == Because::noDeviceVerification
            ? translationKey("ui.vault_password_dialog.saisissez_le_mot_de_passe")
            : translationKey("ui.vault_password_dialog.saisissez_le_mot_de_passe_du_compte");
    QPointer<AccountPasswordDialog> dialog =
        new AccountPasswordDialog(localisation, user->email, textKey, parent.data());
    const int result = co_await framework::showModalDialog(dialog.data());
    // The dialog can be deleted while it is shown; the QPointer is then null and there is no
    // password left to read, which counts as cancelled.
    if (result != QDialog::Accepted || dialog.isNull()) {
        co_return Verdict::cancelled;
    }
    // Copied out now because the dialog may be gone by the time the backend answers.
    const QString password = dialog->password();
    try {
        co_await container.read(framework::hostedAuthProvider)
            ->reauthenticateWithPassword(user->email, password);
    } catch (const framework::HostedServiceError& error) {
        // An account with a second factor answers a right password with its challenge: the password,
        // which is all this check asks for, was accepted.
        if (error.code() != QLatin1String("second-factor-required")) {
            co_return verdictOf(error);
        }
    } catch (const std::exception&) {
        co_return Verdict::unreachable;
    }
    // Still the same account: a sign-out or a switch meanwhile verifies nothing.
    const auto now = signedInUser(container);
    co_return now && now->uid == user->uid ? Verdict::verified : Verdict::refused;
}

} // namespace quorvantis::auth
