/*
 * Maps a snapshot of provider values to one screen through an ordered series of checks, the first
 * of which to apply returns. Maintenance and the forced update come first, then sign-in, second
 * factor, session lock, identity and onboarding, with home left when none has stopped the user.
 * Each step relies on those before it: from the second factor on, for instance, a user is known to
 * exist. Log lines are returned inside the choice for the caller to write.
 */
#include "auth_checker_choice.h"

#include "errors/app_exception.h"
#include "errors/error_text_form.h"

#include <stdexcept>

namespace quorvantis::auth {

namespace {

using Choice = AuthCheckerChoice;
using Screen = Choice::Screen;

// No value counts as false, so a flag without one does not hold the user back.
bool isTrue(const framework::state::AsyncValue<bool>& value) {
    const bool* current = value.valueOrNull();
    return current != nullptr && *current;
}

// Rethrowing is how the object behind an exception_ptr is reached. The pointer must not be null,
// which the callers ensure by checking hasError() first.
void describe(const std::exception_ptr& error, AuthCheckerChoice& choice) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        choice.errorText = framework::errorTextForm(caught);
        choice.errorMessage = framework::displayMessage(caught);
    }
}

Choice shown(Screen screen) {
    Choice choice;
    choice.screen = screen;
    return choice;
}

// With the prefix "Sovereign State Error: " and the text "timeout", the console line is "Sovereign
// State Error: timeout", followed by a stack trace. Without a prefix, as for a failed sign-in
// state, no console line is set.
Choice errorView(Choice::Failed failed, const char* key, const std::exception_ptr& error,
                 const QString& consolePrefix = {}) {
    Choice choice = shown(Screen::error);
    choice.failed = failed;
    choice.errorKey = QString::fromLatin1(key);
    describe(error, choice);
    if (!consolePrefix.isEmpty()) {
        choice.consoleLine = consolePrefix + choice.errorText;
        choice.consoleStackTrace = true;
    }
    return choice;
}

} // namespace

AuthCheckerChoice AuthCheckerChoice::choose(const AuthCheckerInputs& inputs) {
    // Maintenance and the update count only with a value: loading or failed, the next step decides.
    if (isTrue(inputs.maintenanceMode)) {
        return shown(Screen::maintenance);
    }
    if (isTrue(inputs.updateRequired)) {
        return shown(Screen::forceUpdate);
    }

    const auto& signedIn = inputs.signedInUser;
    // Loading is tested before the error, so a provider that reports both shows the waiting view.
    if (signedIn.isLoading()) {
        return shown(Screen::waiting);
    }
    if (signedIn.hasError()) {
        return errorView(Failed::signedInUser, "ui.main.error", signedIn.error());
    }
    // Two levels: the pointer tells whether there is a value, which the checks above have settled,
    // and the optional inside it is empty when nobody is signed in.
    const std::optional<framework::HostedUser>& user = *signedIn.valueOrNull();
    if (!user) {
        return shown(Screen::login);
    }

    const auto& enrolled = inputs.mfaEnrolled;
    if (enrolled.isLoading()) {
        return shown(Screen::waiting);
    }
    if (enrolled.hasError()) {
        return errorView(Failed::mfaEnrolled, "ui.main.erreur_mfa", enrolled.error(),
                         QStringLiteral("MFA Error in AuthChecker: "));
    }
    if (!*enrolled.valueOrNull()) {
        Choice choice = shown(Screen::mfaEnrollment);
        choice.pendingMfaPhone = inputs.pendingMfaPhone;
        // Records whether a pending phone number exists, not the number itself.
        choice.consoleLine = QStringLiteral("MFA: Enrollment required for user ") + user->uid +
                             QStringLiteral(". Pending phone présent: ") +
                             QLatin1String(inputs.pendingMfaPhone ? "true" : "false");
        return choice;
    }

    // A plain bool with no loading or error state. It is checked after the second factor, so a
    // user without one goes to the enrolment even while the session is locked.
    if (!inputs.sessionUnlocked) {
        Choice choice = shown(Screen::biometricUnlock);
        choice.diagnosticLine = QStringLiteral(
            "[AUTH_CHECKER] Session verrouillée. Affichage de l'écran de déverrouillage biométrique.");
        return choice;
    }

    const auto& identity = inputs.hasSovereignIdentity;
    if (identity.isLoading()) {
        return shown(Screen::waiting);
    }
    if (identity.hasError()) {
        return errorView(Failed::hasSovereignIdentity, "ui.main.erreur_souverainete", identity.error(),
                         QStringLiteral("Sovereign State Error: "));
    }
    if (!*identity.valueOrNull()) {
        return shown(Screen::identitySetup);
    }

    // A failed onboarding flag never blocks the user.
    const auto& onboarding = inputs.onboardingCompleted;
    if (onboarding.isLoading()) {
        return shown(Screen::waiting);
    }
    // Data holding false leads to the onboarding; true or a failure falls through to home.
    if (onboarding.hasData() && !*onboarding.valueOrNull()) {
        return shown(Screen::onboarding);
    }
    return shown(Screen::home);
}

} // namespace quorvantis::auth
