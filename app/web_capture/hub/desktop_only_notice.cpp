/*
 * Calls the notice factory held by webCapturePagesProvider, or makes a blank widget without a
 * parent, which the caller has to place in its own tree.
 */
#include "web_capture/hub/desktop_only_notice.h"

#include "state/provider_container.h"
#include "web_capture/hub/web_capture_hub_providers.h"

#include <QWidget>

namespace quorvantis::web_capture {

QWidget* desktopOnlyNotice(framework::state::ProviderContainer& container) {
    const WebCapturePages& pages = container.read(webCapturePagesProvider);
    return pages.desktopOnlyNotice ? pages.desktopOnlyNotice() : new QWidget();
}

} // namespace quorvantis::web_capture
