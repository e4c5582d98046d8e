#pragma once

#include "dashboards/admin/admin_overview.h"

#include <QWidget>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::dashboards {

// The dashboard's upper part: its header with the live badge, the four figures in two rows, the
// deposits by size and by kind. It holds no state.
class AdminOverviewSection : public QWidget {
    Q_OBJECT

public:
    AdminOverviewSection(const framework::Localisation& localisation, const AdminOverview& overview,
                         QWidget* parent = nullptr);

private:
    QWidget* header(const framework::Localisation& localisation);
    QWidget* sizeCard(const framework::Localisation& localisation, const AdminOverview& overview);
    QWidget* proofTypeCard(const framework::Localisation& localisation, const AdminOverview& overview);
};

} // namespace quorvantis::dashboards
