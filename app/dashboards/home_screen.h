#pragma once

#include <QWidget>

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::shell {
class ResponsiveLayout;
}

namespace quorvantis::dashboards {

class HomeDesktopLayout;
class HomeMobileLayout;

// The home cockpit: HomeDesktopLayout on a window 1024 px wide or more, else HomeMobileLayout.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    explicit HomeScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    HomeMobileLayout* mobileLayout() const { return m_mobile; }
    HomeDesktopLayout* desktopLayout() const { return m_desktop; }
    shell::ResponsiveLayout* responsiveLayout() const { return m_responsive; }

private:
    HomeMobileLayout* m_mobile;
    HomeDesktopLayout* m_desktop;
    shell::ResponsiveLayout* m_responsive;
};

} // namespace quorvantis::dashboards
