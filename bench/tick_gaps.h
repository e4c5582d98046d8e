#pragma once

#include "wait_until.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// A precise timer on the interface thread's event loop: a gap between two of its ticks is a time the loop
// did not turn. Each tick is also shown to the observer.
class TickGaps {
public:
    static constexpr int kTickMs = 2;

    explicit TickGaps(std::function<void(qint64)> observer = {})
        : m_observer(std::move(observer)) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start();
        // Measured from a running loop, not from the timer's start.
        quorvantis::testing::waitUntil([this] { return m_gaps.size() >= 3; });
    }

    // The longest gap of the same loop with nothing to do, for as long as a run took: what the machine's
    // load and the rig's own background (the plugins' polling, the stand-in) cost alone.
    static double idleLongestMs(qint64 nanoseconds) {
        TickGaps gaps;
        const qint64 from = gaps.now();
        quorvantis::testing::waitUntil([&] { return gaps.now() - from >= nanoseconds; },
                                       int(nanoseconds / 1000000) + 60000);
        return gaps.longestMs(from, gaps.now());
    }

    qint64 now() const { return m_clock.nsecsElapsed(); }

    // The longest gap that overlaps [from, to], in milliseconds, once the loop ticked after to.
    double longestMs(qint64 from, qint64 to) {
        quorvantis::testing::waitUntil([&] { return m_last > to; });
        qint64 longest = 0;
        for (const auto& [start, end] : m_gaps) {
            if (end >= from && start < to) {
                longest = std::max(longest, end - start);
            }
        }
        return double(longest) / 1e6;
    }

private:
    void tick() {
        const qint64 at = now();
        if (m_last >= 0) {
            m_gaps.emplace_back(m_last, at);
        }
        m_last = at;
        if (m_observer) {
            m_observer(at);
        }
    }

    std::function<void(qint64)> m_observer;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    std::vector<std::pair<qint64, qint64>> m_gaps;
};
