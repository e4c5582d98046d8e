/*
 * Defines the shared, keep-alive provider through which the completed state is read.
 */
#include "shell/onboarding/onboarding_providers.h"

namespace quorvantis::shell {

const framework::state::AsyncNotifierProvider<OnboardingNotifier>
    onboardingCompletedProvider("onboardingCompletedProvider", framework::state::Lifetime::keepAlive);

} // namespace quorvantis::shell
