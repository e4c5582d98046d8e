#pragma once

#include "dashboards/admin/admin_dashboard_source.h"

namespace quorvantis::dashboards {

// Demonstration figures and nine sample accounts; the fourth is the administrator's own.
class SampleAdminDashboardSource : public AdminDashboardSource {
public:
    AdminOverview loadOverview() const override;
    std::vector<AdminAccount> loadAccounts() const override;
};

} // namespace quorvantis::dashboards
