/*
 * Subscribes a widget's ref to the gate's providers and copies each value into its field of one
 * inputs object. The subscriptions share a ready flag, so the values that come in while
 * subscribing fill the fields silently, and later ones are reported one by one.
 */
#include "watch_auth_checker_inputs.h"

#include "session_providers.h"
#include "shell/onboarding/onboarding_providers.h"
#include "shell/remote_config/remote_config_providers.h"

#include <memory>

namespace quorvantis::auth {

namespace {

// Stores each value into its field; the first values arrive together, before changed is called once.
template <typename P, typename V>
void follow(framework::state::WidgetRef& ref, const P& provider, V& field, const std::shared_ptr<bool>& ready,
            const std::function<void()>& changed) {
    // The field is captured by reference, so inputs must outlive the watches; the flag is shared
    // because the callbacks still read it after watchAuthCheckerInputs has returned.
    ref.watch(provider, [&field, ready, changed](const typename P::Value& value) {
        field = value;
        if (*ready) {
            changed();
        }
    });
}

} // namespace

void watchAuthCheckerInputs(framework::state::WidgetRef& ref, AuthCheckerInputs& inputs,
                            const std::function<void()>& changed,
                            const framework::state::FutureProvider<bool>* hasSovereignIdentity) {
    auto ready = std::make_shared<bool>(false);
    follow(ref, shell::maintenanceModeProvider, inputs.maintenanceMode, ready, changed);
    follow(ref, shell::updateRequiredProvider, inputs.updateRequired, ready, changed);
    follow(ref, authStateProvider, inputs.signedInUser, ready, changed);
    follow(ref, mfaEnrolledProvider, inputs.mfaEnrolled, ready, changed);
    follow(ref, pendingMfaPhoneProvider, inputs.pendingMfaPhone, ready, changed);
    follow(ref, sessionUnlockedProvider, inputs.sessionUnlocked, ready, changed);
    // One pointer decides for both fields: without it onboardingCompleted is not followed either,
    // though its provider needs no argument.
    if (hasSovereignIdentity != nullptr) {
        follow(ref, *hasSovereignIdentity, inputs.hasSovereignIdentity, ready, changed);
        follow(ref, shell::onboardingCompletedProvider, inputs.onboardingCompleted, ready, changed);
    }
    *ready = true;
    changed();
}

} // namespace quorvantis::auth
