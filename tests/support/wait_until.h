#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>

namespace quorvantis::testing {

// Runs the event loop until the condition holds or the time is up; returns the condition. Between events
// the thread sleeps until the next one and answers it at once: a transfer handed between threads in small
// pieces (an upload's chunks) would otherwise wait a fixed pause per piece. The tick wakes it for
// conditions that change without an event.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    QTimer tick;
    tick.start(2);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // What those events posted in turn, as a test reading the outcome next expects.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace quorvantis::testing
