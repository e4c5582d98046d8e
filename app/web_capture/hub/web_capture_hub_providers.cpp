/*
 * Supplies the defaults that the hub and the detail read through the container: no pages, and real
 * time.
 */
#include "web_capture/hub/web_capture_hub_providers.h"

namespace quorvantis::web_capture {

using framework::state::Lifetime;
using framework::state::Provider;
using framework::state::Ref;

// Both factories start empty, so a reader has to test one before calling it.
const Provider<WebCapturePages> webCapturePagesProvider(
    "webCapturePagesProvider", [](Ref&) { return WebCapturePages{}; }, Lifetime::keepAlive);

const Provider<WebConstatDetailClock> webConstatDetailClockProvider(
    "webConstatDetailClockProvider",
    [](Ref&) {
        // The time is UTC, and the timer source is pointed to, not owned.
        return WebConstatDetailClock{[] { return QDateTime::currentDateTimeUtc(); },
                                     &framework::TimerSource::qt()};
    },
    Lifetime::keepAlive);

} // namespace quorvantis::web_capture
