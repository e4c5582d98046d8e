/*
 * Maps each phase of the capture to one panel, with neighbouring phases that share a panel falling
 * through to a single return.
 */
#include "web_capture/capture/capture_panel.h"

namespace quorvantis::web_capture {

CapturePanel capturePanelFor(WebConstatPhase phase) {
    switch (phase) {
    case WebConstatPhase::initial:
    case WebConstatPhase::auditing:
        return CapturePanel::audit;
    case WebConstatPhase::navigating:
    case WebConstatPhase::done:
        return CapturePanel::browser;
    case WebConstatPhase::finalizing:
        return CapturePanel::progress;
    case WebConstatPhase::error:
        return CapturePanel::error;
    }
    // Reached only by a value outside the listed phases; leaving out a default lets compilers warn
    // about an unhandled one.
    return CapturePanel::audit;
}

} // namespace quorvantis::web_capture
