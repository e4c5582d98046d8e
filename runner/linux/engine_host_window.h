#pragma once

#include "quorvantis/view_controller.h"
#include "top_level_window.h"

#include <memory>

namespace quorvantis::runner {

class PluginRegistry;

// The top-level window that runs the engine: the view fills it, the plugins are registered before the
// module's first frame, and the window is shown only once that frame exists.
class EngineHostWindow : public TopLevelWindow {
public:
    explicit EngineHostWindow(EngineProject project);
    ~EngineHostWindow() override;

    // The code the module asked for (a failed start sets 1).
    int exitCode() const override;

protected:
    bool onCreated() override;
    void onDestroyed() override;

private:
    EngineProject m_project;
    std::unique_ptr<ViewController> m_viewController;
};

} // namespace quorvantis::runner
