#pragma once

#include "web_capture/models/web_constat_phase.h"

#include <array>

namespace quorvantis::web_capture {

// How one of the capture screen's three step tabs (audit, navigation, finalisation) is drawn.
enum class CaptureStepState { done, active, pending };

// The three tabs for phase, in the order audit, navigation, finalisation.
std::array<CaptureStepState, 3> captureStepStates(WebConstatPhase phase);

} // namespace quorvantis::web_capture
