#pragma once

#include "web_capture/models/web_constat.h"
#include "web_capture/models/web_constat_verification.h"

#include <chrono>
#include <optional>

namespace quorvantis::web_capture {

// What the detail screen holds while it is shown: its own copy of the record, the last check, one busy
// flag per action and the draft's time left.
struct WebConstatDetailState {
    WebConstat constat;
    std::optional<WebConstatVerification> verification;
    bool verifying = false;
    bool exportingPdf = false;
    bool reanchoring = false;
    bool exportingPackage = false;
    std::chrono::milliseconds remaining{0};

    bool anchored() const { return constat.status == WebConstatStatus::anchored; }
};

} // namespace quorvantis::web_capture
