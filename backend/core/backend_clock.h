#pragma once

#include <atomic>
#include <cstdint>

namespace quorvantis::backend {

// Wall-clock seconds, which the control interface can move forward so tests can let tokens expire.
class BackendClock {
public:
    std::int64_t now() const;
    void advance(std::int64_t seconds) { m_offset += seconds; }
    // How far the control interface has moved it, in seconds.
    std::int64_t shift() const { return m_offset.load(); }

private:
    std::atomic<std::int64_t> m_offset{0};
};

} // namespace quorvantis::backend
