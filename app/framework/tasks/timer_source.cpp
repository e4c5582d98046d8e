/*
 * Provides one-shot timers behind the TimerSource interface, in an ordinary and a precise variant.
 * Starting one returns a handle that owns the pending call: destroying the handle before the
 * timeout cancels it. The callback runs from the event loop of the thread that started the timer,
 * so even a delay of 0 does not fire inside start().
 */
#include "tasks/timer_source.h"

#include <QTimer>

namespace quorvantis::framework {

namespace {

class QtPending : public TimerSource::Pending {
public:
    QtPending(std::chrono::milliseconds delay, std::function<void()> fire) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [fire = std::move(fire)] { fire(); });
        m_timer.start(delay);
    }

private:
    QTimer m_timer;
};

class QtTimerSource : public TimerSource {
public:
    std::unique_ptr<Pending> start(std::chrono::milliseconds delay, std::function<void()> fire) override {
        return std::make_unique<QtPending>(delay, std::move(fire));
    }
};

// The timer is deleted by the event loop: the callback may destroy this handle while the timer is still
// emitting its timeout.
class PrecisePending : public TimerSource::Pending {
public:
    PrecisePending(std::chrono::milliseconds delay, std::function<void()> fire)
        : m_timer(new QTimer) {
        m_timer->setSingleShot(true);
        // Qt's default coarse timers may be off by about 5 percent, roughly 50 ms on a 1000 ms
        // delay; precise ones aim for millisecond accuracy.
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, [fire = std::move(fire)] { fire(); });
        m_timer->start(delay);
    }
    ~PrecisePending() override {
        // Needed because deletion is deferred: a timer left running could still fire before the
        // event loop deletes it.
        m_timer->stop();
        m_timer->deleteLater();
    }

private:
    // Has no parent, so the destructor's deleteLater() is what frees it.
    QTimer* m_timer;
};

class PreciseTimerSource : public TimerSource {
public:
    std::unique_ptr<Pending> start(std::chrono::milliseconds delay, std::function<void()> fire) override {
        return std::make_unique<PrecisePending>(delay, std::move(fire));
    }
};

} // namespace

TimerSource& TimerSource::qt() {
    // Created on the first call and shared by all callers; it keeps no state, as each pending
    // timer lives in its own handle.
    static QtTimerSource source;
    return source;
}

TimerSource& TimerSource::precise() {
    static PreciseTimerSource source;
    return source;
}

} // namespace quorvantis::framework
