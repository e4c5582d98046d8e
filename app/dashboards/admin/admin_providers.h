#pragma once

#include "dashboards/admin/admin_dashboard_source.h"
#include "dashboards/admin/admin_verification_service.h"
#include "state/provider.h"

#include <memory>

namespace quorvantis::dashboards {

// The backend's check of the administrator's re-verification codes.
extern const framework::state::Provider<std::shared_ptr<AdminVerificationService>>
    adminVerificationServiceProvider;
// Where the dashboard's figures and accounts come from: the sample, until a source of real data exists.
extern const framework::state::Provider<std::shared_ptr<const AdminDashboardSource>>
    adminDashboardSourceProvider;

} // namespace quorvantis::dashboards
