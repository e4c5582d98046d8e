#pragma once

#include "lifecycle/app_lifecycle.h"
#include "state/provider.h"

#include <memory>

namespace quorvantis::framework {

// The lifecycle that screens and the session lock follow: the windows' own, made once per root scope.
extern const state::Provider<std::shared_ptr<AppLifecycle>> appLifecycleProvider;

} // namespace quorvantis::framework
