/*
 * Hosts the module's root widget and turns its paint events into frame notifications. Requests are
 * merged into one queued pass, which updates the visible widgets or renders hidden ones into an
 * image. Both routes send the root a paint event, which the event filter sees and answers by
 * queueing the callbacks. Without a root no frame is produced, and waiting callbacks stay until
 * one is attached.
 */
#include "engine_view.h"

#include <QEvent>
#include <QImage>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvantis::engine {

EngineView::EngineView(QSize size) {
    setObjectName("engineView");
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    resize(size);
}

void EngineView::attachRootView(QWidget* root) {
    if (root == nullptr || root == m_root) {
        return;
    }
    // The previous root is destroyed, so the module must not use it again. Adding the new one to
    // the layout makes it this view's child.
    delete m_root;
    m_root = root;
    root->installEventFilter(this);
    layout()->addWidget(root);
    setFocusProxy(root);
    requestFrame();
}

void EngineView::requestFrame() {
    if (m_frameQueued) {
        return;
    }
    m_frameQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before producing the frame, so a request made while painting queues another one.
        m_frameQueued = false;
        produceFrame();
    });
}

void EngineView::produceFrame() {
    if (m_root == nullptr) {
        return;
    }
    if (isVisible()) {
        update();
        m_root->update();
        return;
    }
    // Hidden: lay out and paint into an image, so the first frame exists before the window is shown.
    if (layout() != nullptr) {
        layout()->activate();
    }
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels: 400 x 300 at ratio 1.5 gives 600 x 450. Setting the
    // ratio on it keeps painting in logical units.
    QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    render(&image);
}

void EngineView::addNextFrameCallback(std::function<void()> callback) {
    m_nextFrameCallbacks.push_back(std::move(callback));
}

bool EngineView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_root && event->type() == QEvent::Paint && !m_frameDonePending) {
        // Report after the paint has finished, from the event loop.
        m_frameDonePending = true;
        QTimer::singleShot(0, this, [this] { frameDone(); });
    }
    return QWidget::eventFilter(watched, event);
}

void EngineView::frameDone() {
    m_frameDonePending = false;
    // The list is moved out first, so a callback may add another for the following frame without
    // disturbing this loop.
    auto callbacks = std::move(m_nextFrameCallbacks);
    m_nextFrameCallbacks.clear();
    for (auto& callback : callbacks) {
        callback();
    }
}

} // namespace quorvantis::engine
