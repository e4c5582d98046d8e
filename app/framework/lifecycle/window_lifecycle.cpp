#include "lifecycle/window_lifecycle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace quorvantis::framework {

namespace {

// Dialogs, menus and tool tips come and go above a main window; only main windows tell.
bool anyMainWindowShown(bool& anyMainWindow) {
    anyMainWindow = false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->type() != Qt::Window) {
            continue;
        }
        anyMainWindow = true;
        if (window->isVisible() && window->visibility() != QWindow::Minimized) {
            return true;
        }
    }
    return false;
}

} // namespace

WindowLifecycle::WindowLifecycle(QObject* parent)
    : AppLifecycle(parent) {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr) {
        return;
    }
    connect(application, &QGuiApplication::applicationStateChanged, this, [this] { scheduleUpdate(); });
    application->installEventFilter(this);
    update();
}

bool WindowLifecycle::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
        // A widget's own minimise or restore reaches its native window without an event there.
        if (watched->isWindowType() ||
            (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())) {
            scheduleUpdate();
        }
        break;
    default:
        break;
    }
    return false;
}

// Once the events of one change are all delivered: a minimised window first loses the focus.
void WindowLifecycle::scheduleUpdate() {
    if (!m_updateScheduled) {
        m_updateScheduled = true;
        QTimer::singleShot(0, this, [this] { update(); });
    }
}

void WindowLifecycle::update() {
    m_updateScheduled = false;
    bool anyMainWindow = false;
    const bool shown = anyMainWindowShown(anyMainWindow);
    if (state() == State::detached && !shown) {
        return;
    }
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    moveTo(!shown ? State::paused : active ? State::resumed : State::inactive);
}

} // namespace quorvantis::framework

#include "moc_window_lifecycle.cpp"
