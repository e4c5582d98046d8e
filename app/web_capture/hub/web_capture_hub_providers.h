#pragma once

#include "state/provider.h"
#include "web_capture/hub/web_capture_pages.h"
#include "web_capture/hub/web_constat_detail_clock.h"

namespace quorvantis::web_capture {

// The capture screen and the narrow-window notice; none by default.
extern const framework::state::Provider<WebCapturePages> webCapturePagesProvider;
// The system clock and Qt's timers.
extern const framework::state::Provider<WebConstatDetailClock> webConstatDetailClockProvider;

} // namespace quorvantis::web_capture
