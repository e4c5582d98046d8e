#pragma once

#include "dashboards/admin/admin_kpi.h"

#include <QFrame>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::dashboards {

// One business figure: its title with an icon, its value as written, its subtitle.
class AdminKpiCard : public QFrame {
    Q_OBJECT

public:
    AdminKpiCard(const framework::Localisation& localisation, const AdminKpi& kpi, int index,
                 QWidget* parent = nullptr);
};

} // namespace quorvantis::dashboards
