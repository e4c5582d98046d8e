#include "identity_providers.h"

#include "shell/store/secure_box_providers.h"

namespace quorvantis::identity {

using framework::state::FutureProvider;
using framework::state::Lifetime;
using framework::state::Provider;
using framework::state::Ref;

const Provider<std::shared_ptr<IdentityService>>
    identityServiceProvider("identityServiceProvider", [](Ref& ref) {
        return std::make_shared<IdentityService>(*ref.watch(shell::secureBoxStoreProvider));
    });

const FutureProvider<bool>
    hasSovereignIdentityProvider("hasSovereignIdentityProvider", [](Ref& ref) -> QCoro::Task<bool> {
        const bool valid = ref.watch(identityServiceProvider)->hasValidMnemonic();
        co_return valid;
    });

const Provider<std::shared_ptr<PqcService>> pqcServiceProvider(
    "pqcServiceProvider", [](Ref&) { return std::make_shared<PqcService>(); }, Lifetime::keepAlive);

const FutureProvider<std::optional<QString>>
    pqcPublicKeyProvider("pqcPublicKeyProvider", [](Ref& ref) -> QCoro::Task<std::optional<QString>> {
        // Everything the value depends on is watched before the first suspension.
        const std::optional<QString> phrase = ref.watch(identityServiceProvider)->readUserMnemonic();
        if (!phrase || phrase->trimmed().isEmpty()) {
            co_return std::nullopt;
        }
        const std::shared_ptr<PqcService> service = ref.watch(pqcServiceProvider);
        const PqcKeyPair keyPair = co_await service->derivePqcKeyPair(*phrase);
        co_return keyPair.publicKey;
    });

const Provider<std::shared_ptr<MetadataCryptoService>> metadataCryptoProvider(
    "metadataCryptoProvider", [](Ref&) { return std::make_shared<MetadataCryptoService>(); },
    Lifetime::keepAlive);

} // namespace quorvantis::identity
