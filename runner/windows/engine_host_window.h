#pragma once

#include "quorvantis/view_controller.h"
#include "win32_window.h"

#include <memory>

namespace quorvantis::runner {

// The top-level window that runs the engine: the engine's view fills it, the plugins are registered
// before the module's first frame, the window is shown only once that frame exists, and every window
// message is offered to the engine first.
class EngineHostWindow : public Win32Window {
public:
    explicit EngineHostWindow(EngineProject project);
    ~EngineHostWindow() override;

protected:
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool onCreated() override;
    void onDestroyed() override;

private:
    EngineProject m_project;
    std::unique_ptr<ViewController> m_viewController;
};

} // namespace quorvantis::runner
