#pragma once

#include "web_capture/models/web_constat_phase.h"

namespace quorvantis::web_capture {

// The right-hand panel of the capture screen.
enum class CapturePanel { audit, browser, progress, error };

// The panel shown in phase; done keeps the browser behind the success dialog.
CapturePanel capturePanelFor(WebConstatPhase phase);

} // namespace quorvantis::web_capture
