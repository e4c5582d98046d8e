#pragma once

class QWidget;

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::web_capture {

// The notice the module gives for a window narrower than 1024 px, or an empty page when it gives none.
QWidget* desktopOnlyNotice(framework::state::ProviderContainer& container);

} // namespace quorvantis::web_capture
