/*
 * Tells the state container how to build the objects of the capture area. The ledger client stands
 * alone, fed by the environment. The seal service is put together from the attestation source and
 * the key store, each taken from its own provider, and the key store in turn takes the secure box
 * from the shell.
 */
#include "notarisation/capture/capture_providers.h"

#include "config/environment_provider.h"
#include "settings/app_settings.h"
#include "shell/store/secure_box_providers.h"

namespace quorvantis::notarisation {

using framework::state::Lifetime;
using framework::state::Provider;
using framework::state::Ref;

const Provider<std::shared_ptr<ArweaveGatewayClient>> arweaveGatewayProvider(
    "arweaveGatewayProvider",
    [](Ref& ref) {
        // Without an environment the client is still made, with no gateway URL.
        const std::optional<framework::Environment>& environment = ref.read(framework::environmentProvider);
        return std::make_shared<ArweaveGatewayClient>(
            environment ? environment->value(QStringLiteral("ARWEAVE_GATEWAY_URL")) : std::nullopt);
    },
    Lifetime::keepAlive);

const Provider<CaptureAttestationSource>
    captureAttestationSourceProvider("captureAttestationSourceProvider",
                                     [](Ref&) { return CaptureAttestationSource{}; });

const Provider<CaptureSealKeyStore> captureSealKeyStoreProvider("captureSealKeyStoreProvider", [](Ref& ref) {
    return CaptureSealKeyStore{ref.watch(shell::secureBoxStoreProvider)};
});

const Provider<CaptureSealService> captureSealServiceProvider("captureSealServiceProvider", [](Ref& ref) {
    return CaptureSealService{ref.watch(captureAttestationSourceProvider),
                              ref.watch(captureSealKeyStoreProvider),
                              QString::fromLatin1(framework::settings::kPlatformName)};
});

} // namespace quorvantis::notarisation
