#pragma once

#include <QSemaphore>
#include <QThreadPool>

namespace quorvantis::testing {

// Every thread of the global pool, held until release(): a job handed to the pool meanwhile waits in its
// queue, so a test sees what the interface thread does before any worker's result can arrive.
class HeldWorkers {
public:
    HeldWorkers()
        : m_count(QThreadPool::globalInstance()->maxThreadCount()) {
        for (int i = 0; i < m_count; ++i) {
            QThreadPool::globalInstance()->start([this] {
                m_holding.release();
                m_gate.acquire();
                m_left.release();
            });
        }
        m_holding.acquire(m_count);
    }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;
    ~HeldWorkers() {
        release();
        m_left.acquire(m_count);
    }

    void release() {
        if (!m_released) {
            m_released = true;
            m_gate.release(m_count);
        }
    }

private:
    const int m_count;
    bool m_released = false;
    QSemaphore m_holding;
    QSemaphore m_gate;
    QSemaphore m_left;
};

} // namespace quorvantis::testing
