#pragma once

#include <QString>
#include <QWidget>

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::shell {
class ResponsiveLayout;
class SwappedChild;
} // namespace quorvantis::shell

namespace quorvantis::web_capture {

class WebConstatDesktopLayout;
class WebConstatMobileLayout;

// The page of a new web capture: from 1024 px the capture screen with the stored recovery phrase (""
// when none), below that the desktop-only notice. Each is built when it comes on screen and dropped
// when the other takes its place; the capture itself stays in webConstatProvider. Opened after a
// finished capture, it starts a new one.
class WebConstatScreen : public QWidget {
    Q_OBJECT

public:
    explicit WebConstatScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    // The layout now built, or null.
    WebConstatDesktopLayout* desktopLayout() const;
    WebConstatMobileLayout* mobileLayout() const;
    shell::ResponsiveLayout* responsiveLayout() const { return m_responsive; }

private:
    shell::SwappedChild* m_mobile;
    shell::SwappedChild* m_desktop;
    shell::ResponsiveLayout* m_responsive;
};

} // namespace quorvantis::web_capture
