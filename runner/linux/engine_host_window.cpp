/*
 * Connects a top-level window to an engine: it creates the controller at the client area's size,
 * registers plugins and embeds the view. The window is revealed by the first-frame callback, so
 * that content has been painted by then. All this happens before control returns to the event
 * loop, where the module starts.
 */
#include "engine_host_window.h"

#include "engine_plugin_registry.h"
#include "plugin_registrant.h"

namespace quorvantis::runner {

EngineHostWindow::EngineHostWindow(EngineProject project)
    : m_project(std::move(project)) {}

EngineHostWindow::~EngineHostWindow() {
    m_viewController.reset();
}

bool EngineHostWindow::onCreated() {
    TopLevelWindow::onCreated();
    const QRect area = clientArea();
    m_viewController = std::make_unique<ViewController>(area.width(), area.height(), m_project);
    // A failed creation shows up as null handles, since the wrapper's constructor reports nothing
    // itself.
    if (m_viewController->engine() == nullptr || m_viewController->view() == nullptr) {
        return false;
    }
    EnginePluginRegistry registry(m_viewController->engine());
    registerPlatformPlugins(registry);
    attachChildContent(static_cast<QWidget*>(QvViewGetNativeWindow(m_viewController->view())));
    // The lambda captures nothing so that it converts to a C function pointer; the window travels
    // as userData.
    QvEngineSetNextFrameCallback(
        m_viewController->engine(),
        [](void* window) { static_cast<EngineHostWindow*>(window)->revealWindow(); }, this);
    m_viewController->forceRedraw();
    return true;
}

int EngineHostWindow::exitCode() const {
    return m_viewController ? QvEngineGetExitCode(m_viewController->engine()) : 0;
}

// Ends the engine together with the window; the destructor's own reset then finds nothing left.
void EngineHostWindow::onDestroyed() {
    m_viewController.reset();
}

} // namespace quorvantis::runner
