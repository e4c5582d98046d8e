/*
 * Shows a GateCard with a gold progress ring while a MaintenanceRefresher works behind it. The
 * refresher starts in the initialiser list and is a child of the screen, so deleting the screen
 * also ends the timer and the lifecycle connection. Its failures go to logDiagnostic and change
 * nothing on the page.
 */
#include "shell/remote_config/maintenance_screen.h"

#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/remote_config/gate_card.h"
#include "widgets/circular_progress_indicator.h"

#include <QVBoxLayout>

namespace quorvantis::shell {

MaintenanceScreen::MaintenanceScreen(const framework::Localisation& localisation,
                                     MaintenanceRefresher::Refresh refresh,
                                     framework::AppLifecycle& lifecycle, QWidget* parent)
    : QWidget(parent)
    , m_refresher(new MaintenanceRefresher(std::move(refresh), logDiagnostic, lifecycle,
                                           MaintenanceRefresher::kRefreshInterval, this)) {
    setObjectName(QStringLiteral("maintenanceScreen"));
    // Has no parent until the card's layout adopts it as the widget below the message.
    auto* ring = new framework::CircularProgressIndicator(22);
    ring->setObjectName(QStringLiteral("maintenanceProgress"));
    ring->setColor(QColor(0xD4, 0xAF, 0x37));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GateCard(QStringLiteral("maintenance"), QChar(u'!'),
                                   localisation.tr("maintenance.title"),
                                   localisation.tr("maintenance.message"), ring));
}

} // namespace quorvantis::shell
