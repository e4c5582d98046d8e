/*
 * Reports a widget's size through a callback, first from the constructor and then from an event
 * filter that sees each resize before the widget does.
 */
#include "sizing/frame_size_watcher.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

namespace quorvantis::framework {

// The frame becomes the parent, so it deletes the watcher along with itself.
FrameSizeWatcher::FrameSizeWatcher(QWidget& frame, std::function<void(QSize)> resized)
    : QObject(&frame)
    , m_resized(std::move(resized)) {
    frame.installEventFilter(this);
    m_resized(frame.size());
}

bool FrameSizeWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        m_resized(static_cast<QResizeEvent*>(event)->size());
    }
    // The base filter returns false, which lets the frame handle the event as usual.
    return QObject::eventFilter(watched, event);
}

} // namespace quorvantis::framework
