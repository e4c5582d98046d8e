#pragma once

#include "tasks/timer_source.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>

class QWidget;

namespace quorvantis::framework {

// The one toast of the application: a short confirmation over the window that never takes clicks.
// Showing a toast removes the current one at once and cancels its timer; a timer that fires anyway
// removes its own toast only while that is still the current one, so no timer can remove a newer toast.
class OverlayToast : public QObject {
public:
    // Also makes this the overlay that widgets under overlay find with of().
    explicit OverlayToast(QWidget& overlay, TimerSource& timers = TimerSource::qt());

    // content is shown centred near the bottom of the overlay until duration passes or another toast
    // replaces it. The content's own contents margins lie outside the toast's box (room for an entrance
    // animation that starts beside its place).
    void show(QWidget* content, std::chrono::milliseconds duration);
    QWidget* current() const { return m_current; }
    QWidget& overlay() const { return m_overlay; }

    // The overlay toast of object's nearest ancestor that has one, or null.
    static OverlayToast* of(const QObject* object);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeCurrent();
    void place();

    QWidget& m_overlay;
    TimerSource& m_timers;
    QPointer<QWidget> m_current;
    std::unique_ptr<TimerSource::Pending> m_pending;
};

} // namespace quorvantis::framework
