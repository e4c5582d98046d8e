/*
 * Maps the capture phase to how the three step tabs are drawn, with at most one tab active in each
 * result.
 */
#include "web_capture/capture/capture_step_state.h"

namespace quorvantis::web_capture {

std::array<CaptureStepState, 3> captureStepStates(WebConstatPhase phase) {
    using enum CaptureStepState;
    switch (phase) {
    case WebConstatPhase::initial:
    case WebConstatPhase::auditing:
        return {active, pending, pending};
    case WebConstatPhase::navigating:
        return {done, active, pending};
    case WebConstatPhase::finalizing:
        return {done, done, active};
    case WebConstatPhase::done:
        return {done, done, done};
    case WebConstatPhase::error:
        // The error phase leaves no tab active: the first keeps its tick and the others are
        // pending.
        return {done, pending, pending};
    }
    return {active, pending, pending};
}

} // namespace quorvantis::web_capture
