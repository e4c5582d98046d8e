/*
 * Shows one widget at a time over the overlay and takes it away when its timer fires. The toast is
 * a child of the overlay and filters its events, so a resize places the current content again.
 * Content is held through a guarded pointer, which turns null if something else deletes it.
 */
#include "navigation/overlay_toast.h"

#include "tree/tree_attachment.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace quorvantis::framework {

namespace {
constexpr int kSideMargin = 24;
constexpr int kBottomMargin = 32;
constexpr int kMaxWidth = 420;
constexpr TreeAttachment<OverlayToast> kAttachment("_qv_overlay_toast");
} // namespace

OverlayToast::OverlayToast(QWidget& overlay, TimerSource& timers)
    : QObject(&overlay)
    , m_overlay(overlay)
    , m_timers(timers) {
    overlay.installEventFilter(this);
    kAttachment.attach(overlay, this);
}

void OverlayToast::show(QWidget* content, std::chrono::milliseconds duration) {
    m_pending.reset();
    removeCurrent();
    content->setParent(&m_overlay);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_current = content;
    place();
    content->show();
    content->raise();
    // The timer's callback compares this pointer with m_current, so it does nothing once the
    // content is deleted or replaced.
    const QPointer<QWidget> shown = content;
    m_pending = m_timers.start(duration, [this, shown] {
        if (shown && m_current == shown) {
            removeCurrent();
        }
    });
}

OverlayToast* OverlayToast::of(const QObject* object) {
    return kAttachment.find(object);
}

bool OverlayToast::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_overlay && event->type() == QEvent::Resize) {
        place();
    }
    return QObject::eventFilter(watched, event);
}

void OverlayToast::removeCurrent() {
    if (m_current) {
        m_current->hide();
        m_current->deleteLater();
    }
    m_current = nullptr;
}

void OverlayToast::place() {
    if (!m_current) {
        return;
    }
    const QMargins margins = m_current->contentsMargins();
    // The content's margins are added outside the box. In an overlay 400 wide with side margins of
    // 10, the box takes 352 and the widget 372, placed at x 14, so the box itself starts at 24.
    const int width =
        std::min(kMaxWidth, m_overlay.width() - 2 * kSideMargin) + margins.left() + margins.right();
    const int height =
        m_current->hasHeightForWidth() ? m_current->heightForWidth(width) : m_current->sizeHint().height();
    m_current->setGeometry((m_overlay.width() - width) / 2,
                           m_overlay.height() - kBottomMargin - height + margins.bottom(), width, height);
}

} // namespace quorvantis::framework
