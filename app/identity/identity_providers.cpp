/*
 * Connects the stored phrase, the signed-in account and the identity services in one provider
 * graph. The phrase read through the identity service feeds three derived values: whether it is
 * valid, its public key and its binding to the account. The binding status does more than read,
 * since computing it can write the check document of an unbound account. The workspace unwrapper
 * has no default here and must come from the root scope.
 */
#include "identity_providers.h"

#include "auth_providers.h"
#include "hosted/documents/firebase_firestore_provider.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/store/secure_box_providers.h"

namespace quorvantis::identity {

using framework::state::FutureProvider;
using framework::state::Lifetime;
using framework::state::Provider;
using framework::state::Ref;

namespace {

// The signed-in user's id as the auth controller holds it; equal values stop here, so the binding
// status is not computed again for each operation of the controller.
const Provider<std::optional<QString>> signedInUidProvider("signedInUidProvider", [](Ref& ref) {
    // A controller without a value gives a null pointer and a value without a user gives an empty
    // optional; both end as no id.
    const auto* user = ref.watch(auth::authControllerProvider).valueOrNull();
    return user != nullptr && user->has_value() ? std::optional<QString>((*user)->uid) : std::nullopt;
});

} // namespace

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
        // A phrase of blanks counts as none. Its words are not validated here, and the derivation
        // receives the phrase untrimmed.
        if (!phrase || phrase->trimmed().isEmpty()) {
            co_return std::nullopt;
        }
        // Reached only with a phrase, so without one this provider does not depend on the signing
        // service. The local pointer also keeps the service alive while the derivation is
        // suspended.
        const std::shared_ptr<PqcService> service = ref.watch(pqcServiceProvider);
        const PqcKeyPair keyPair = co_await service->derivePqcKeyPair(*phrase);
        co_return keyPair.publicKey;
    });

const Provider<std::shared_ptr<MetadataCryptoService>> metadataCryptoProvider(
    "metadataCryptoProvider", [](Ref&) { return std::make_shared<MetadataCryptoService>(); },
    Lifetime::keepAlive);

const Provider<std::shared_ptr<const WorkspaceKeyUnwrapper>> workspaceKeyUnwrapperProvider =
    Provider<std::shared_ptr<const WorkspaceKeyUnwrapper>>::requiringOverride(
        "workspaceKeyUnwrapperProvider",
        "workspaceKeyUnwrapperProvider must be overridden by the root scope");

const Provider<std::shared_ptr<IdentityBindingService>>
    identityBindingServiceProvider("identityBindingServiceProvider", [](Ref& ref) {
        return std::make_shared<IdentityBindingService>(
            IdentityCheckRepository(*ref.watch(framework::documents::firebaseFirestoreProvider)),
            MetadataCryptoService(), ref.watch(workspaceKeyUnwrapperProvider));
    });

const FutureProvider<std::optional<IdentityBindingStatus>> identityBindingStatusProvider(
    "identityBindingStatusProvider", [](Ref& ref) -> QCoro::Task<std::optional<IdentityBindingStatus>> {
        // Everything the value depends on is watched before the first suspension.
        const std::optional<QString> uid = ref.watch(signedInUidProvider);
        const std::shared_ptr<IdentityService> identity = ref.watch(identityServiceProvider);
        const std::shared_ptr<IdentityBindingService> binding = ref.watch(identityBindingServiceProvider);
        if (!uid) {
            co_return std::nullopt;
        }
        const std::optional<QString> phrase = identity->readUserMnemonic();
        // The stored text is validated again before use, so a phrase that fails gives no verdict
        // instead of a key that would look like a mismatch.
        if (!phrase || !IdentityService::validateMnemonic(*phrase)) {
            co_return std::nullopt;
        }
        // Derived once and used for both the check and the write, so the document written belongs
        // to the very key that was just tested.
        const QByteArray memberKey = co_await MetadataCryptoService().deriveMnemonicKey(*phrase);
        const IdentityBindingStatus status = co_await binding->checkIdentityBinding(*uid, memberKey);
        // Only an unbound account goes on to the write. An unknown status returns here too, so a
        // failed read never leads to writing over a document that could not be judged.
        if (status != IdentityBindingStatus::unbound) {
            co_return status;
        }
        bool bound = true;
        // A failed write does not fail the provider: it is logged and the status stays unbound, so
        // a later recomputation that still finds the account unbound tries the write again.
        try {
            co_await binding->writeIdentityCheck(*uid, memberKey);
        } catch (const std::exception& error) {
            shell::DiagnosticLogger::printToStdout(QStringLiteral("[IDENTITY] Liaison reportée : ") +
                                                   QString::fromUtf8(error.what()));
            bound = false;
        }
        co_return bound ? IdentityBindingStatus::matches : IdentityBindingStatus::unbound;
    });

const Provider<std::vector<const framework::state::ProviderBase*>> phraseRestoreDependentsProvider(
    "phraseRestoreDependentsProvider",
    [](Ref&) { return std::vector<const framework::state::ProviderBase*>(); }, Lifetime::keepAlive);

} // namespace quorvantis::identity
