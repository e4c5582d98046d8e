/*
 * Creates one NotarisationHubState, starts its loading, and builds both layouts over it, so that
 * search, filter and open folder survive a switch of width. The state must come first, as each
 * layout receives a reference to it.
 */
#include "notarisation/hub/notarisation_hub_screen.h"

#include "notarisation/hub/notarisation_hub_desktop_layout.h"
#include "notarisation/hub/notarisation_hub_mobile_layout.h"
#include "notarisation/hub/notarisation_hub_state.h"
#include "shell/root/responsive_layout.h"
#include "tasks/start_detached.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

NotarisationHubScreen::NotarisationHubScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_state(new NotarisationHubState(container, *this)) {
    setObjectName(QStringLiteral("notarisationHubScreen"));
    // Set-up, in this order: the lifecycle, the proofs, the folders.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            framework::startDetached(m_state->purgeDrafts());
        }
    });
    // The records are read before any layout is connected, so this first changed signal does not
    // reach the mobile layout; its constructor draws the loaded records by calling render()
    // itself.
    m_state->reloadHub();
    m_state->loadDirectories(QStringLiteral("[EXPLORER] Error loading directories: "));
    m_mobile = new NotarisationHubMobileLayout(container, *m_state);
    m_desktop = new NotarisationHubDesktopLayout(container, *m_state);
    m_responsive = new shell::ResponsiveLayout(m_mobile, m_desktop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_responsive);
}

NotarisationHubScreen::~NotarisationHubScreen() = default;

} // namespace quorvantis::notarisation

#include "moc_notarisation_hub_screen.cpp"
