#include "navigation/overlay_toast.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace quorvantis::framework {

namespace {
constexpr int kSideMargin = 24;
constexpr int kBottomMargin = 32;
constexpr int kMaxWidth = 420;
} // namespace

OverlayToast::OverlayToast(QWidget& overlay)
    : QObject(&overlay)
    , m_overlay(overlay) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &OverlayToast::removeCurrent);
    overlay.installEventFilter(this);
}

void OverlayToast::show(QWidget* content, std::chrono::milliseconds duration) {
    m_timer.stop();
    removeCurrent();
    content->setParent(&m_overlay);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_current = content;
    place();
    content->show();
    content->raise();
    m_timer.start(duration);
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
    const int width = std::min(kMaxWidth, m_overlay.width() - 2 * kSideMargin);
    const int height =
        m_current->hasHeightForWidth() ? m_current->heightForWidth(width) : m_current->sizeHint().height();
    m_current->setGeometry((m_overlay.width() - width) / 2, m_overlay.height() - kBottomMargin - height,
                           width, height);
}

} // namespace quorvantis::framework
