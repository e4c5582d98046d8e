#pragma once

#include "navigation/navigator.h"
#include "state/state_provider.h"

namespace quorvantis::shell {

// The page that covers every route while the session is locked: a factory of it, or an empty factory
// when nothing covers. Each new factory builds its page anew.
extern const framework::state::StateProvider<framework::Navigator::PageFactory> sessionCoverProvider;

} // namespace quorvantis::shell
