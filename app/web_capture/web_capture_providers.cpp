/*
 * Wires the web capture service to the rest of the application and defines the provider of the
 * captures' notifier. The service's builder collects its parts from other providers and moves them
 * into one shared service. Both providers are declared with the keepAlive lifetime.
 */
#include "web_capture/web_capture_providers.h"

#include "folders/app_folders.h"
#include "hosted/hosted_auth_provider.h"
#include "localisation/localisation_provider.h"
#include "platform/printing_client_provider.h"
#include "proofs/exports/proof_certificate_service.h"
#include "shell/backend/backend_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/notifications/notification_providers.h"
#include "shell/store/secure_box_providers.h"
#include "signed_in_uid_reader.h"
#include "state/provider_container.h"

namespace quorvantis::web_capture {

using framework::state::Lifetime;
using framework::state::NotifierProvider;
using framework::state::Provider;
using framework::state::Ref;

const Provider<std::shared_ptr<WebConstatService>> webConstatServiceProvider(
    "webConstatServiceProvider",
    [](Ref& ref) {
        WebConstatService::Parts parts;
        // Watched, not read: a new store must lead to a new service, or captures would go on being
        // kept in the old one. The parts taken with read below do not ask for a rebuild; they are
        // fetched again when one happens.
        parts.store = ref.watch(shell::secureBoxStoreProvider);
        parts.signedInUid = auth::signedInUidReader(ref);
        parts.documentsFolder = framework::AppFolders::documents();
        parts.console = shell::DiagnosticLogger::printToStdout;
        parts.clock = [] {
            return QDateTime::currentDateTimeUtc();
        };
        parts.hostedAuth = ref.read(framework::hostedAuthProvider);
        parts.localisation = ref.read(framework::localisationProvider);
        parts.backendAccess = ref.read(shell::backendAccessProvider);
        parts.backendOrigin = ref.read(shell::backendOriginProvider);
        parts.ledgerGatewayOrigin = ref.read(shell::ledgerGatewayOriginProvider);
        parts.assetFolder = ref.read(proofs::assetFolderProvider);
        parts.notifications = ref.read(shell::notificationServiceProvider);
        // Asked for at each export: a scope without the share facility still lists and finalises.
        parts.printingClient = [container = &ref.container()] {
            return container->read(framework::printingClientProvider);
        };
        // Shared ownership lets a caller that still holds the previous service finish with it
        // after a rebuild.
        return std::make_shared<WebConstatService>(std::move(parts));
    },
    Lifetime::keepAlive);

const NotifierProvider<LocalWebConstatsNotifier> localWebConstatsProvider("localWebConstatsProvider",
                                                                          Lifetime::keepAlive);

} // namespace quorvantis::web_capture
