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

} // namespace

TimerSource& TimerSource::qt() {
    static QtTimerSource source;
    return source;
}

} // namespace quorvantis::framework
