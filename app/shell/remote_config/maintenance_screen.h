#pragma once

#include "localisation/localisation.h"
#include "shell/remote_config/maintenance_refresher.h"

#include <QWidget>

namespace quorvantis::shell {

// Shown while maintenance is on; it has no controls. While shown it refreshes remote configuration every
// 300 s and on every return to the foreground; the start-screen gate leaves it when the switch goes off.
class MaintenanceScreen : public QWidget {
public:
    MaintenanceScreen(const framework::Localisation& localisation, MaintenanceRefresher::Refresh refresh,
                      framework::AppLifecycle& lifecycle, QWidget* parent = nullptr);

    MaintenanceRefresher& refresher() { return *m_refresher; }

private:
    MaintenanceRefresher* m_refresher;
};

} // namespace quorvantis::shell
