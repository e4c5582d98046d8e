#pragma once

#include <QWidget>

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::web_capture {

class WebConstatHubDesktopLayout;

// The hub's route: the desktop-only notice on a window narrower than 1024 px, else
// WebConstatHubDesktopLayout.
class WebConstatHubScreen : public QWidget {
    Q_OBJECT

public:
    explicit WebConstatHubScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    WebConstatHubDesktopLayout* desktopLayout() const { return m_desktop; }

private:
    WebConstatHubDesktopLayout* m_desktop;
};

} // namespace quorvantis::web_capture
