/*
 * Builds the one SupportService out of what the other providers hold, with standard output as its
 * console.
 */
#include "shell/support/support_providers.h"

#include "hosted/current_id_token.h"
#include "hosted/hosted_auth_provider.h"
#include "shell/backend/backend_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"

namespace quorvantis::shell {

using framework::state::Lifetime;
using framework::state::Provider;
using framework::state::Ref;

const Provider<std::shared_ptr<SupportService>> supportServiceProvider(
    "supportServiceProvider",
    [](Ref& ref) {
        // The token lambda keeps this raw pointer and asks for a token at each report, so the
        // object has to outlive the service.
        framework::HostedAuth* hostedAuth = ref.read(framework::hostedAuthProvider);
        return std::make_shared<SupportService>(
            ref.read(backendOriginProvider), [hostedAuth] { return framework::currentIdToken(*hostedAuth); },
            *ref.read(backendAccessProvider), DiagnosticLogger::printToStdout);
    },
    Lifetime::keepAlive);

} // namespace quorvantis::shell
