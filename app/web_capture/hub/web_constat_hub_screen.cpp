/*
 * Fills the route with a ResponsiveLayout that is given the desktop-only notice and the hub. The
 * hub is created first, without a parent, so that m_desktop can be handed to callers whichever of
 * the two is showing.
 */
#include "web_capture/hub/web_constat_hub_screen.h"

#include "shell/root/responsive_layout.h"
#include "web_capture/hub/desktop_only_notice.h"
#include "web_capture/hub/web_constat_hub_desktop_layout.h"

#include <QVBoxLayout>

namespace quorvantis::web_capture {

WebConstatHubScreen::WebConstatHubScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_desktop(new WebConstatHubDesktopLayout(container)) {
    setObjectName(QStringLiteral("webConstatHubScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new shell::ResponsiveLayout(desktopOnlyNotice(container), m_desktop));
}

} // namespace quorvantis::web_capture

#include "moc_web_constat_hub_screen.cpp"
