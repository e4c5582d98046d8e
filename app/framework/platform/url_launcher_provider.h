#pragma once

#include "platform/url_launcher.h"
#include "state/provider.h"

namespace quorvantis::framework {

// The module's one client of the URL-launcher plugin, made at start and given by the root scope.
extern const state::Provider<UrlLauncher*> urlLauncherProvider;

} // namespace quorvantis::framework
