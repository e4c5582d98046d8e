#pragma once

#include <QWidget>

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::shell {
class LayoutSlot;
class ResponsiveLayout;
} // namespace quorvantis::shell

namespace quorvantis::dashboards {

class HomeDesktopLayout;
class HomeMobileLayout;

// The home cockpit: HomeDesktopLayout on a window 1024 px wide or more, else HomeMobileLayout. Crossing
// the width discards the layout shown and builds the other anew, so each showing runs its start tasks.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    explicit HomeScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    // The layout built for the current width; null for the other.
    HomeMobileLayout* mobileLayout() const;
    HomeDesktopLayout* desktopLayout() const;
    shell::ResponsiveLayout* responsiveLayout() const { return m_responsive; }

private:
    shell::LayoutSlot* m_mobileSlot;
    shell::LayoutSlot* m_desktopSlot;
    shell::ResponsiveLayout* m_responsive;
};

} // namespace quorvantis::dashboards
