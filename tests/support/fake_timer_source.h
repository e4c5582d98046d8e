#pragma once

#include "tasks/timer_source.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quorvantis::testing {

// Timers on a clock that only the test moves: advance() fires, in order, every timer due by then.
class FakeTimerSource : public framework::TimerSource {
public:
    struct Timer {
        std::chrono::milliseconds due;
        std::function<void()> fire;
        bool cancelled = false;
        bool fired = false;
    };

    std::unique_ptr<Pending> start(std::chrono::milliseconds delay, std::function<void()> fire) override {
        auto timer = std::make_shared<Timer>(Timer{now + delay, std::move(fire)});
        timers.push_back(timer);
        return std::make_unique<FakePending>(timer);
    }

    void advance(std::chrono::milliseconds step) {
        const std::chrono::milliseconds target = now + step;
        for (;;) {
            auto next = std::min_element(timers.begin(), timers.end(), [](const auto& a, const auto& b) {
                return waiting(*a) && (!waiting(*b) || a->due < b->due);
            });
            if (next == timers.end() || !waiting(**next) || (*next)->due > target) {
                break;
            }
            now = (*next)->due;
            (*next)->fired = true;
            (*next)->fire();
        }
        now = target;
    }

    // Runs a timer's callback although it was cancelled, as a timeout already on its way would.
    void fireAnyway(std::size_t index) { timers.at(index)->fire(); }

    std::chrono::milliseconds now{0};
    std::vector<std::shared_ptr<Timer>> timers;

private:
    static bool waiting(const Timer& timer) { return !timer.cancelled && !timer.fired; }

    class FakePending : public Pending {
    public:
        explicit FakePending(std::shared_ptr<Timer> timer)
            : m_timer(std::move(timer)) {}
        ~FakePending() override { m_timer->cancelled = true; }

    private:
        std::shared_ptr<Timer> m_timer;
    };
};

} // namespace quorvantis::testing
