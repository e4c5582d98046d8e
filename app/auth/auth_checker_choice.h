#pragma once

#include "auth_checker_inputs.h"

#include <QString>
#include <optional>

namespace quorvantis::auth {

// The one screen the start-screen gate shows for a set of provider values, with what it writes on the way.
struct AuthCheckerChoice {
    enum class Screen {
        maintenance,
        forceUpdate,
        waiting,
        error,
        login,
        mfaEnrollment,
        biometricUnlock,
        identitySetup,
        onboarding,
        home
    };
    // The provider whose failure the error view shows; retrying rebuilds it.
    enum class Failed { none, signedInUser, mfaEnrolled, hasSovereignIdentity };

    Screen screen = Screen::waiting;
    Failed failed = Failed::none;
    // The error view's localisation key, the failure's text form (for the console) and the text the view
    // gives its argument "e" (without a leading "Exception: ", as screens show failures).
    QString errorKey;
    QString errorText;
    QString errorMessage;
    // Handed to the enrolment screen.
    std::optional<QString> pendingMfaPhone;
    // A console line, followed by a line break and the stack trace when consoleStackTrace is set.
    QString consoleLine;
    bool consoleStackTrace = false;
    // A line for the diagnostics log.
    QString diagnosticLine;

    // The first step that decides, from the current values only; writes nothing itself.
    static AuthCheckerChoice choose(const AuthCheckerInputs& inputs);
};

} // namespace quorvantis::auth
