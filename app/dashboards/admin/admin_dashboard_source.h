#pragma once

#include "dashboards/admin/admin_account.h"
#include "dashboards/admin/admin_overview.h"

#include <vector>

namespace quorvantis::dashboards {

// Where the administrator dashboard's figures and accounts come from.
class AdminDashboardSource {
public:
    virtual ~AdminDashboardSource() = default;

    virtual AdminOverview loadOverview() const = 0;
    // New records in the source's order; the caller owns them.
    virtual std::vector<AdminAccount> loadAccounts() const = 0;
};

} // namespace quorvantis::dashboards
