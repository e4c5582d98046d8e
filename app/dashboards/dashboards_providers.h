#pragma once

#include "state/provider.h"

#include <functional>

class QWidget;

namespace quorvantis::dashboards {

// The start-of-home tasks: run once by each home layout, from the event loop, after the first frame
// that shows it (so again when a new home is shown, or the window first crosses 1024 px). layout is
// the HomeDesktopLayout or HomeMobileLayout just shown: the context to navigate and show notices from;
// ProviderContainer::of(layout) is its root scope. The tasks start their work without awaiting it.
using HomeStartTasks = std::function<void(QWidget& layout)>;

// Empty by default: nothing runs. The module's root scope overrides it once there are tasks to run.
extern const framework::state::Provider<HomeStartTasks> homeStartTasksProvider;

// Builds the web capture hub the wide home's card opens; the module sets it. Empty: no card.
using WebCaptureHubPage = std::function<QWidget*()>;
extern const framework::state::Provider<WebCaptureHubPage> webCaptureHubPageProvider;

// The field-capture screens the narrow home's tiles open; the module sets them. An empty factory: the
// tile opens nothing.
struct HomeCapturePages {
    std::function<QWidget*()> photo;
    std::function<QWidget*()> video;
    std::function<QWidget*()> audio;
};
extern const framework::state::Provider<HomeCapturePages> homeCapturePagesProvider;

} // namespace quorvantis::dashboards
