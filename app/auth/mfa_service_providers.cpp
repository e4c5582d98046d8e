/*
 * Builds the second-factor service on demand from the shared clients and an HTTP client of its
 * own, and keeps each of these for later readers.
 */
#include "mfa_service_providers.h"

#include "hosted/hosted_auth_provider.h"
#include "localisation/localisation_provider.h"
#include "shell/backend/backend_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"

namespace quorvantis::auth {

using framework::state::Lifetime;
using framework::state::Provider;
using framework::state::Ref;

namespace {

// The service's own HTTP client, kept for the process like the service.
const Provider<std::shared_ptr<framework::HttpClient>> mfaHttpClientProvider(
    "mfaHttpClientProvider", [](Ref&) { return std::make_shared<framework::HttpClient>(); },
    Lifetime::keepAlive);

} // namespace

const Provider<MfaService::Dependencies> mfaServiceDependenciesProvider(
    "mfaServiceDependenciesProvider",
    [](Ref& ref) {
        // The values are matched to the fields of Dependencies by position, so the order here must
        // follow the struct. get() passes on a bare pointer: the client stays owned by its
        // provider, which has to keep it for as long as the service uses it.
        return MfaService::Dependencies{
            ref.read(framework::hostedAuthProvider), ref.read(mfaHttpClientProvider).get(),
            ref.read(shell::backendAccessProvider), ref.read(shell::backendOriginProvider),
            ref.read(framework::localisationProvider)};
    },
    Lifetime::keepAlive);

const Provider<std::shared_ptr<MfaService>> mfaServiceProvider(
    "mfaServiceProvider",
    [](Ref& ref) {
        // logDiagnostic becomes the service's Log, so its progress and failure messages go to the
        // diagnostics log.
        return std::make_shared<MfaService>(ref.watch(mfaServiceDependenciesProvider), shell::logDiagnostic);
    },
    Lifetime::keepAlive);

} // namespace quorvantis::auth
