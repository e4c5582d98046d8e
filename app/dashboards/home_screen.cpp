#include "dashboards/home_screen.h"

#include "dashboards/home_desktop_layout.h"
#include "dashboards/home_mobile_layout.h"
#include "shell/root/responsive_layout.h"

#include <QVBoxLayout>

namespace quorvantis::dashboards {

HomeScreen::HomeScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_mobile(new HomeMobileLayout(container))
    , m_desktop(new HomeDesktopLayout(container))
    , m_responsive(new shell::ResponsiveLayout(m_mobile, m_desktop)) {
    setObjectName(QStringLiteral("homeScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_responsive);
}

} // namespace quorvantis::dashboards

#include "moc_home_screen.cpp"
