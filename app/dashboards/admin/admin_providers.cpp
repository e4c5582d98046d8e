/*
 * Defines the providers that build the dashboard's verification service, from the hosted sign-in
 * and the backend's access and origin, and its data source.
 */
#include "dashboards/admin/admin_providers.h"

#include "dashboards/admin/sample_admin_dashboard_source.h"
#include "hosted/hosted_auth_provider.h"
#include "shell/backend/backend_providers.h"

namespace quorvantis::dashboards {

using framework::state::Lifetime;
using framework::state::Provider;
using framework::state::Ref;

const Provider<std::shared_ptr<AdminVerificationService>> adminVerificationServiceProvider(
    "adminVerificationServiceProvider",
    [](Ref& ref) {
        // The first two arguments are dereferenced, so both providers must yield a non-null
        // pointer; the origin is passed as read.
        return std::make_shared<AdminVerificationService>(*ref.read(framework::hostedAuthProvider),
                                                          *ref.read(shell::backendAccessProvider),
                                                          ref.read(shell::backendOriginProvider));
    },
    Lifetime::keepAlive);

const Provider<std::shared_ptr<const AdminDashboardSource>> adminDashboardSourceProvider(
    "adminDashboardSourceProvider",
    [](Ref&) -> std::shared_ptr<const AdminDashboardSource> {
        // Callers see only the interface named in the return type, so another source can be
        // returned here without touching them.
        return std::make_shared<SampleAdminDashboardSource>();
    },
    Lifetime::keepAlive);

} // namespace quorvantis::dashboards
