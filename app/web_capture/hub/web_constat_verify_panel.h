#pragma once

#include "web_capture/models/web_constat.h"
#include "web_capture/models/web_constat_verification.h"

#include <functional>
#include <optional>

class QWidget;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::web_capture {

// The verify panel from the screen's state: a draft's warning, the start button of an anchored record,
// the running check, or the outcome of the last one with a button to check again.
QWidget* buildVerifyPanel(const framework::Localisation& l, const WebConstat& constat, bool verifying,
                          const std::optional<WebConstatVerification>& verification,
                          const std::function<void()>& startVerification);

} // namespace quorvantis::web_capture
