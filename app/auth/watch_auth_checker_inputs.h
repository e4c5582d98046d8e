#pragma once

#include "auth_checker_inputs.h"
#include "state/future_provider.h"
#include "state/widget_ref.h"

#include <functional>

namespace quorvantis::auth {

// Keeps inputs at the current values of the providers of the start-screen gate's steps and calls changed
// after every change (and once at the end of this call). Without hasSovereignIdentity only the steps up to
// the lock are followed; the later ones stay loading.
void watchAuthCheckerInputs(framework::state::WidgetRef& ref, AuthCheckerInputs& inputs,
                            const std::function<void()>& changed,
                            const framework::state::FutureProvider<bool>* hasSovereignIdentity = nullptr);

} // namespace quorvantis::auth
