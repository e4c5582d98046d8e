/*
 * Builds the next capture state by copying the current one and moving in the changes that are set.
 */
#include "web_capture/models/web_constat_state.h"

namespace quorvantis::web_capture {

WebConstatState WebConstatState::copyWith(Changes changes) const {
    WebConstatState next = *this;
    if (changes.phase) {
        next.phase = *changes.phase;
    }
    if (changes.auditReport) {
        next.auditReport = std::move(changes.auditReport);
    }
    if (changes.captures) {
        next.captures = std::move(*changes.captures);
    }
    // Captures and screenshots change independently here, so a caller adding a page must pass both
    // lists to keep them matched. A list given empty does replace the old one.
    if (changes.screenshots) {
        next.screenshots = std::move(*changes.screenshots);
    }
    if (changes.errorMessage) {
        next.errorMessage = std::move(changes.errorMessage);
    }
    if (changes.result) {
        next.result = std::move(changes.result);
    }
    if (changes.statusText) {
        next.statusText = std::move(*changes.statusText);
    }
    if (changes.progress) {
        next.progress = *changes.progress;
    }
    return next;
}

} // namespace quorvantis::web_capture
