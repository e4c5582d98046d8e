#pragma once

#include "shell/onboarding/onboarding_notifier.h"
#include "state/notifier_provider.h"

namespace quorvantis::shell {

// Whether onboarding is completed; read by the start-screen gate, which also completes it.
extern const framework::state::AsyncNotifierProvider<OnboardingNotifier> onboardingCompletedProvider;

} // namespace quorvantis::shell
