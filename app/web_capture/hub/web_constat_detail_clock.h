#pragma once

#include "tasks/timer_source.h"

#include <QDateTime>
#include <functional>

namespace quorvantis::web_capture {

// The time of the detail's draft countdown and the timers of its refresh, so tests move both.
struct WebConstatDetailClock {
    std::function<QDateTime()> now;
    framework::TimerSource* timers = nullptr;
};

} // namespace quorvantis::web_capture
