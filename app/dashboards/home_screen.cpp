/*
 * Puts the mobile and the desktop home in a slot each and hands both slots to one
 * ResponsiveLayout, which fills the screen. A home is created by its slot's function.
 */
#include "dashboards/home_screen.h"

#include "dashboards/home_desktop_layout.h"
#include "dashboards/home_mobile_layout.h"
#include "shell/root/layout_slot.h"
#include "shell/root/responsive_layout.h"

#include <QVBoxLayout>

namespace quorvantis::dashboards {

// The slots' functions hold the container by reference, so it must outlive the screen. Both slots
// must be declared before m_responsive, which receives them during initialisation.
HomeScreen::HomeScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_mobileSlot(new shell::LayoutSlot(QStringLiteral("homeMobileSlot"),
                                         [&container] { return new HomeMobileLayout(container); }))
    , m_desktopSlot(new shell::LayoutSlot(QStringLiteral("homeDesktopSlot"),
                                          [&container] { return new HomeDesktopLayout(container); }))
    , m_responsive(new shell::ResponsiveLayout(m_mobileSlot, m_desktopSlot)) {
    setObjectName(QStringLiteral("homeScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_responsive);
}

// A null from the slot stays null through the cast, so callers must check.
HomeMobileLayout* HomeScreen::mobileLayout() const {
    return qobject_cast<HomeMobileLayout*>(m_mobileSlot->built());
}

HomeDesktopLayout* HomeScreen::desktopLayout() const {
    return qobject_cast<HomeDesktopLayout*>(m_desktopSlot->built());
}

} // namespace quorvantis::dashboards

#include "moc_home_screen.cpp"
