/*
 * Shows a content widget in a panel over a host, dims the rest of the host and hands back a result
 * on closing. open() creates the sheet and suspends until closed is emitted. Backdrop presses,
 * Escape, a drag released too low and closeEnclosing() all end in close(), which takes effect once
 * and schedules the deletion. place() computes all geometry from the host's size, the options and
 * m_heightFactor; the event filter on host, panel and handle calls it when one of these or the
 * fitted content changes.
 */
#include "navigation/bottom_sheet.h"

#include "tasks/mounted_guard.h"

#include <QApplication>
#include <QCoroSignal>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvantis::framework {

BottomSheet::BottomSheet(QWidget& host, QWidget* content, Options options)
    : QWidget(&host)
    , m_host(host)
    , m_panel(new QWidget(this))
    , m_options(std::move(options))
    , m_heightFactor(m_options.heightFactor) {
    setObjectName(QStringLiteral("bottomSheet"));
    m_panel->setObjectName(QStringLiteral("bottomSheetPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(
        (m_options.placement == Placement::bottom
             ? QStringLiteral("#bottomSheetPanel { background: %1; border-top-left-radius: %2px; "
                              "border-top-right-radius: %2px; }")
             : QStringLiteral("#bottomSheetPanel { background: %1; border-radius: %2px; }"))
            .arg(m_options.panelColor)
            .arg(m_options.cornerRadius));
    auto* layout = new QVBoxLayout(m_panel);
    if (m_options.draggable) {
        m_handle = new QWidget(m_panel);
        m_handle->setObjectName(QStringLiteral("bottomSheetHandle"));
        m_handle->setFixedHeight(24);
        m_handle->setCursor(Qt::SizeVerCursor);
        m_handle->installEventFilter(this);
        layout->setContentsMargins(12, 0, 12, 12);
        layout->addWidget(m_handle);
    }
    // The layout makes the content a child of the panel, so it is deleted with the sheet. The
    // stretch gives it the height the fixed handle leaves.
    layout->addWidget(content, 1);
    host.installEventFilter(this);
    m_panel->installEventFilter(this);
    place();
    show();
    raise();
    // The keyboard comes to the sheet, so that Escape reaches it and typing does not go behind it.
    m_previousFocus = QApplication::focusWidget();
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::PopupFocusReason);
}

QCoro::Task<QVariant> BottomSheet::open(QWidget& host, QWidget* content, Options options) {
    // Not deleted here: close() schedules that itself, and the coroutine does not touch the sheet
    // after the await.
    auto* sheet = new BottomSheet(host, content, std::move(options));
    const QVariant result = co_await qCoro(sheet, &BottomSheet::closed);
    co_return result;
}

void BottomSheet::close(const QVariant& result) {
    if (m_closed) {
        return;
    }
    // Set before the signal, so a slot that calls close() again returns at once and closed is
    // emitted only once.
    m_closed = true;
    // The sheet lives on until the deferred deletion; without this, a host resize in between would
    // still reach place().
    m_host.removeEventFilter(this);
    MountedGuard::markRemoved(*this);
    hide();
    if (m_previousFocus != nullptr && m_previousFocus->isVisible()) {
        m_previousFocus->setFocus(Qt::PopupFocusReason);
    }
    // Awaiters hear the signal through a queued call: it must be posted before the deletion, which would
    // drop it.
    emit closed(result);
    deleteLater();
}

void BottomSheet::closeEnclosing(QWidget& widget, const QVariant& result) {
    // Starts at the parent and stops at the nearest sheet, so with nested sheets the outer one
    // stays open. Outside a sheet nothing happens.
    for (QWidget* ancestor = widget.parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        if (auto* sheet = qobject_cast<BottomSheet*>(ancestor)) {
            sheet->close(result);
            return;
        }
    }
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_host && event->type() == QEvent::Resize) {
        place();
    }
    // A fitted panel follows its content as it grows or shrinks.
    if (watched == m_panel && event->type() == QEvent::LayoutRequest && m_options.fitContent) {
        place();
    }
    if (watched == m_handle && m_handle != nullptr) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return dragHandle(static_cast<QMouseEvent*>(event));
        case QEvent::Paint: {
            QPainter painter(m_handle);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xC8, 0xC8, 0xC8));
            // A grip of 40 by 4 pixels, centred: in a handle 300 wide it starts at 130. Returning
            // true keeps the handle from painting itself afterwards.
            painter.drawRoundedRect(QRectF(m_handle->width() / 2.0 - 20, 10, 40, 4), 2, 2);
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool BottomSheet::dragHandle(QMouseEvent* event) {
    // The height is a divisor below.
    if (m_host.height() <= 0) {
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton) {
        m_dragging = true;
        return true;
    }
    if (!m_dragging) {
        return false;
    }
    // Measured in the host, because the handle moves with the panel during the drag and its own
    // coordinates would shift. With a host 800 high and the pointer at 200, the factor is 1 - 200
    // / 800 = 0.75, unless the maximum is lower.
    const double top = m_host.mapFromGlobal(event->globalPosition()).y();
    const double factor = std::min(m_options.maxHeightFactor, 1.0 - top / m_host.height());
    if (event->type() == QEvent::MouseMove) {
        // The minimum is not applied while moving, so the panel can follow the pointer down; the
        // release decides. Zero is the floor for a pointer below the host.
        m_heightFactor = std::max(0.0, factor);
        place();
        return true;
    }
    // Cleared before place(), since panelHeight() ignores fitContent during a drag: a fitted panel
    // now returns to its content's height, while others keep the new factor.
    m_dragging = false;
    if (factor < m_options.minHeightFactor) {
        close();
    } else {
        m_heightFactor = factor;
        place();
    }
    return true;
}

void BottomSheet::keyPressEvent(QKeyEvent* event) {
    // Escape obeys the same option as a backdrop press. With the option off, the key goes on to
    // the base class.
    if (event->key() == Qt::Key_Escape && m_options.dismissOnBackdrop) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BottomSheet::mousePressEvent(QMouseEvent* event) {
    // Presses that the panel's children leave unhandled arrive here too, hence the position test.
    // The base handler is not called, so the press stays accepted and does not reach the host
    // behind.
    if (m_options.dismissOnBackdrop && !m_panel->geometry().contains(event->position().toPoint())) {
        close();
    }
}

void BottomSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 0x66));
}

void BottomSheet::place() {
    setGeometry(m_host.rect());
    if (m_options.placement == Placement::bottom) {
        const int height = panelHeight(m_host.width());
        m_panel->setGeometry(0, m_host.height() - height, m_host.width(), height);
        return;
    }
    const int width = std::min(m_options.maxWidth, m_host.width() - 2 * kCentredMargin);
    // Comes after the width, because wrapped text needs more height in a narrower panel.
    const int height = panelHeight(width);
    m_panel->setGeometry((m_host.width() - width) / 2, (m_host.height() - height) / 2, width, height);
}

int BottomSheet::panelHeight(int width) const {
    // A drag in progress moves the edge where the pointer is, fitted or not.
    if (!m_options.fitContent || m_dragging) {
        return int(m_host.height() * m_heightFactor);
    }
    const int wanted = m_panel->layout()->totalHeightForWidth(width);
    const int room =
        m_options.placement == Placement::centred ? m_host.height() - 2 * kCentredMargin : m_host.height();
    // The wanted height is not positive when nothing in the layout depends on the width, and the
    // size hint serves instead. Content taller than the room is held to the room.
    return std::min(room, wanted > 0 ? wanted : m_panel->layout()->sizeHint().height());
}

} // namespace quorvantis::framework

#include "moc_bottom_sheet.cpp"
