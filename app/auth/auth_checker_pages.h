#pragma once

#include "navigation/navigator.h"
#include "shell/onboarding/onboarding_screen.h"
#include "state/future_provider.h"

namespace quorvantis::auth {

// What the start-screen gate gets from the subsystems above it, which this one cannot link: the check of
// the stored recovery phrase and the screens of its last steps.
struct AuthCheckerPages {
    using PageFactory = framework::Navigator::PageFactory;

    // Whether a valid recovery phrase is stored (the identity subsystem's provider).
    const framework::state::FutureProvider<bool>* hasSovereignIdentity = nullptr;
    PageFactory identitySetup;
    PageFactory home;
    // The referral and promotion code dialog that onboarding's last page opens.
    shell::OnboardingScreen::ShowReferralCodeDialog showReferralCodeDialog;
};

} // namespace quorvantis::auth
