#pragma once

#include <QCoroTask>
#include <QWidget>

namespace quorvantis::framework {
class Localisation;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::shell {
class ResponsiveLayout;
}

namespace quorvantis::web_capture {

class WebConstatDesktopLayout;
class WebConstatMobileLayout;

// The page of a new web capture: from 1024 px the capture screen with the stored recovery phrase (""
// when none), below that the desktop-only notice. Both are built once and kept while the other is
// shown, so a change of width keeps the browser with its page and the screen's fields; the capture
// itself stays in webConstatProvider. Both leave through leave(). Opened after a finished capture, it
// starts a new one.
class WebConstatScreen : public QWidget {
    Q_OBJECT

public:
    explicit WebConstatScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    WebConstatDesktopLayout* desktopLayout() const { return m_desktop; }
    WebConstatMobileLayout* mobileLayout() const { return m_mobile; }
    shell::ResponsiveLayout* responsiveLayout() const { return m_responsive; }

    // Closes the page with no value; pages captured and not finalised are discarded, once the user
    // agrees to it.
    QCoro::Task<> leave();

private:
    QCoro::Task<bool> askDiscard(int captures);

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    WebConstatDesktopLayout* m_desktop;
    WebConstatMobileLayout* m_mobile;
    shell::ResponsiveLayout* m_responsive;
};

} // namespace quorvantis::web_capture
