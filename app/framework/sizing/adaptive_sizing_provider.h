#pragma once

#include "sizing/adaptive_sizing.h"
#include "state/state_provider.h"

namespace quorvantis::framework {

// The sizing of the current frame; the root view sets it whenever the frame size changes, and screens
// that scale lengths watch it.
inline const state::StateProvider<AdaptiveSizing> adaptiveSizingProvider(
    "adaptiveSizingProvider", [](state::Ref&) { return AdaptiveSizing(); }, state::Lifetime::keepAlive);

} // namespace quorvantis::framework
