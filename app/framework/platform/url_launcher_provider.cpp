/*
 * Defines the URL launcher's provider without a default, so the root scope has to override it.
 */
#include "platform/url_launcher_provider.h"

namespace quorvantis::framework {

const state::Provider<UrlLauncher*> urlLauncherProvider = state::Provider<UrlLauncher*>::requiringOverride(
    "urlLauncherProvider", "urlLauncherProvider must be overridden by the root scope");

} // namespace quorvantis::framework
