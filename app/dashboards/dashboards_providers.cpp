/*
 * Defines the home's three replaceable hooks, each starting as an empty std::function, or a struct
 * of them, and kept alive. Calling an empty one throws std::bad_function_call, so a reader tests
 * it first.
 */
#include "dashboards/dashboards_providers.h"

namespace quorvantis::dashboards {

const framework::state::Provider<HomeStartTasks> homeStartTasksProvider(
    "homeStartTasksProvider", [](framework::state::Ref&) { return HomeStartTasks(); },
    framework::state::Lifetime::keepAlive);

const framework::state::Provider<WebCaptureHubPage> webCaptureHubPageProvider(
    "webCaptureHubPageProvider", [](framework::state::Ref&) { return WebCaptureHubPage(); },
    framework::state::Lifetime::keepAlive);

const framework::state::Provider<HomeCapturePages> homeCapturePagesProvider(
    "homeCapturePagesProvider", [](framework::state::Ref&) { return HomeCapturePages(); },
    framework::state::Lifetime::keepAlive);

} // namespace quorvantis::dashboards
