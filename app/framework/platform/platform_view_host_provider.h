#pragma once

#include "platform/platform_view_host.h"
#include "state/provider.h"

namespace quorvantis::framework {

// The module's one way to the plugins' native views, made at start and given by the root scope.
extern const state::Provider<PlatformViewHost*> platformViewHostProvider;

} // namespace quorvantis::framework
