#pragma once

#include "platform/screen_protector.h"
#include "state/provider.h"

namespace quorvantis::framework {

// The module's one client of the screen-protection plugin, made at start and given by the root scope.
extern const state::Provider<ScreenProtector*> screenProtectorProvider;

} // namespace quorvantis::framework
