/*
 * Ties the engine's controller to the life of the window. Creation builds the controller at the
 * client size, registers the plugins, attaches the native view and asks for a first frame, whose
 * callback reveals the window. Messages go to the controller first while it exists, then to the
 * base class.
 */
#include "engine_host_window.h"

#include "engine_plugin_registry.h"
#include "plugin_registrant.h"

namespace quorvantis::runner {

EngineHostWindow::EngineHostWindow(EngineProject project)
    : m_project(std::move(project)) {}

EngineHostWindow::~EngineHostWindow() {
    // The base destructor also reaches onDestroyed(), but no longer this class's override, so the
    // controller is released here.
    m_viewController.reset();
}

bool EngineHostWindow::onCreated() {
    if (!Win32Window::onCreated()) {
        return false;
    }
    const RECT area = clientArea();
    m_viewController =
        std::make_unique<ViewController>(area.right - area.left, area.bottom - area.top, m_project);
    if (m_viewController->engine() == nullptr || m_viewController->view() == nullptr) {
        // Keeps "a controller exists" meaning "an engine exists" for the messages still to come.
        m_viewController.reset();
        return false;
    }
    EnginePluginRegistry registry(m_viewController->engine());
    registerPlatformPlugins(registry);
    attachChildContent(static_cast<HWND>(QvViewGetNativeWindow(m_viewController->view())));
    // Set before forceRedraw(), so that the frame requested there finds the callback.
    QvEngineSetNextFrameCallback(
        m_viewController->engine(),
        [](void* window) { static_cast<EngineHostWindow*>(window)->revealWindow(); }, this);
    m_viewController->forceRedraw();
    return true;
}

void EngineHostWindow::onDestroyed() {
    m_viewController.reset();
}

LRESULT EngineHostWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    // Messages also arrive while the window is being created and after the controller is gone.
    if (m_viewController) {
        intptr_t result = 0;
        if (m_viewController->handleTopLevelWindowProc(window, message, wparam, lparam, &result)) {
            return result;
        }
        if (message == WM_FONTCHANGE) {
            QvEngineReloadSystemFonts(m_viewController->engine());
        }
    }
    return Win32Window::handleMessage(window, message, wparam, lparam);
}

} // namespace quorvantis::runner
