/*
 * Puts the notice and the detail screen into one responsive layout that chooses between them.
 */
#include "web_capture/hub/web_constat_detail_page.h"

#include "shell/root/responsive_layout.h"
#include "web_capture/hub/desktop_only_notice.h"
#include "web_capture/hub/web_constat_detail_screen.h"

#include <QVBoxLayout>

namespace quorvantis::web_capture {

WebConstatDetailPage::WebConstatDetailPage(framework::state::ProviderContainer& container, WebConstat constat,
                                           QWidget* parent)
    : QWidget(parent)
    , m_screen(new WebConstatDetailScreen(container, std::move(constat))) {
    setObjectName(QStringLiteral("webConstatDetailPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both widgets are built here whatever the window's width, so the detail screen exists, and
    // its countdown runs, even while the notice is showing. m_screen is kept for screen() only.
    layout->addWidget(new shell::ResponsiveLayout(desktopOnlyNotice(container), m_screen));
}

} // namespace quorvantis::web_capture

#include "moc_web_constat_detail_page.cpp"
