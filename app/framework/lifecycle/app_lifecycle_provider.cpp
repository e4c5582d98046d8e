/*
 * Binds the lifecycle to WindowLifecycle in this one place, so code that reads the provider
 * depends on AppLifecycle alone.
 */
#include "lifecycle/app_lifecycle_provider.h"

#include "lifecycle/window_lifecycle.h"

namespace quorvantis::framework {

const state::Provider<std::shared_ptr<AppLifecycle>> appLifecycleProvider(
    "appLifecycleProvider",
    [](state::Ref&) -> std::shared_ptr<AppLifecycle> { return std::make_shared<WindowLifecycle>(); },
    state::Lifetime::keepAlive);

} // namespace quorvantis::framework
