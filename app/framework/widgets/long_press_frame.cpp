/*
 * Turns a left press that lasts kHoldTime into longPressed(): the press starts a timer, and a
 * release or the pointer leaving stops it before it can fire.
 */
#include "widgets/long_press_frame.h"

#include <QMouseEvent>

namespace quorvantis::framework {

LongPressFrame::LongPressFrame(const QString& objectName, QWidget* parent)
    : QFrame(parent) {
    setObjectName(objectName);
    // One signal a press; a repeating timer would emit again every 500 ms while held.
    m_hold.setSingleShot(true);
    m_hold.setInterval(kHoldTime);
    connect(&m_hold, &QTimer::timeout, this, &LongPressFrame::longPressed);
}

void LongPressFrame::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_hold.start();
    }
    QFrame::mousePressEvent(event);
}

void LongPressFrame::mouseReleaseEvent(QMouseEvent* event) {
    m_hold.stop();
    QFrame::mouseReleaseEvent(event);
}

void LongPressFrame::leaveEvent(QEvent* event) {
    m_hold.stop();
    QFrame::leaveEvent(event);
}

} // namespace quorvantis::framework

#include "moc_long_press_frame.cpp"
