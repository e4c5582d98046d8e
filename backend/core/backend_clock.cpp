/*
 * Adds the shared atomic offset to the system time, cut to whole seconds, at each call.
 */
#include "core/backend_clock.h"

#include <chrono>

namespace quorvantis::backend {

std::int64_t BackendClock::now() const {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(since).count() + m_offset.load();
}

} // namespace quorvantis::backend
