#pragma once

#include "hosted/hosted_user.h"
#include "state/async_value.h"

#include <QString>
#include <optional>

namespace quorvantis::auth {

// The current values of the providers the start-screen gate chooses its screen from, in the order of its
// steps.
struct AuthCheckerInputs {
    framework::state::AsyncValue<bool> maintenanceMode;
    framework::state::AsyncValue<bool> updateRequired;
    framework::state::AsyncValue<std::optional<framework::HostedUser>> signedInUser;
    framework::state::AsyncValue<bool> mfaEnrolled;
    std::optional<QString> pendingMfaPhone;
    bool sessionUnlocked = false;
    framework::state::AsyncValue<bool> hasSovereignIdentity;
    framework::state::AsyncValue<bool> onboardingCompleted;
};

} // namespace quorvantis::auth
