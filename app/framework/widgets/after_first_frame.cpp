#include "widgets/after_first_frame.h"

#include "tasks/mounted_guard.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace quorvantis::framework {

AfterFirstFrame::AfterFirstFrame(QWidget& widget, std::function<void()> callback)
    : QObject(&widget)
    , m_widget(widget)
    , m_callback(std::move(callback)) {
    widget.installEventFilter(this);
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_widget && event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        m_widget.removeEventFilter(this);
        // The paint is still under way here: the callback comes once the event loop has the frame.
        QTimer::singleShot(0, this, [this] {
            if (MountedGuard(&m_widget).mounted()) {
                m_callback();
            }
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorvantis::framework
