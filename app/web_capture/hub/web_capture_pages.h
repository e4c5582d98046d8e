#pragma once

#include <QWidget>
#include <functional>

namespace quorvantis::web_capture {

// The pages the hub and the detail open or show that are built elsewhere; the module sets them.
struct WebCapturePages {
    using Factory = std::function<QWidget*()>;

    // The capture screen a new capture opens; left empty, the new-capture button opens nothing.
    Factory newCapture;
    // What a window narrower than 1024 px shows in place of the hub or the detail.
    Factory desktopOnlyNotice;
};

} // namespace quorvantis::web_capture
