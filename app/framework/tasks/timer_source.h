#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace quorvantis::framework {

// Where single-shot timers come from: Qt's timers in the application, a clock the test moves itself
// in tests, so behaviour that depends on time is checked without waiting for it.
class TimerSource {
public:
    // A started timer; destroying it cancels it.
    class Pending {
    public:
        virtual ~Pending() = default;
    };

    virtual ~TimerSource() = default;

    // Calls fire once, on this thread, after delay (unless the result is destroyed first).
    virtual std::unique_ptr<Pending> start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;

    // Qt's timers, coarse: a short delay may be stretched by a few milliseconds.
    static TimerSource& qt();
    // Qt's precise timers, for short pauses that are repeated many times. A timer may be cancelled from
    // inside its own callback.
    static TimerSource& precise();
};

} // namespace quorvantis::framework
