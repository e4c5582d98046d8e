#pragma once

#include "identity/models/identity_binding_status.h"
#include "identity/services/identity_binding_service.h"
#include "identity/services/identity_service.h"
#include "identity/services/metadata_crypto_service.h"
#include "identity/services/workspace_key_unwrapper.h"
#include "pqc_service.h"
#include "state/future_provider.h"
#include "state/provider.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace quorvantis::identity {

// The recovery phrase of this installation, over the local box.
extern const framework::state::Provider<std::shared_ptr<IdentityService>> identityServiceProvider;
// Whether a valid phrase is stored; invalidated by whoever saves one, so the start-screen gate moves on.
extern const framework::state::FutureProvider<bool> hasSovereignIdentityProvider;
// The one shared signing service, made at first use and kept.
extern const framework::state::Provider<std::shared_ptr<PqcService>> pqcServiceProvider;
// The public key (hex) of the identity of the stored phrase, or nothing when no phrase is stored.
extern const framework::state::FutureProvider<std::optional<QString>> pqcPublicKeyProvider;
// The shared service for the encrypted cloud records.
extern const framework::state::Provider<std::shared_ptr<MetadataCryptoService>> metadataCryptoProvider;
// The workspace cipher, as the binding tries workspace key wraps with it; given by the root scope.
extern const framework::state::Provider<std::shared_ptr<const WorkspaceKeyUnwrapper>>
    workspaceKeyUnwrapperProvider;
// The binding of the phrase to the account, over the root scope's document store.
extern const framework::state::Provider<std::shared_ptr<IdentityBindingService>>
    identityBindingServiceProvider;
// The verdict on the stored phrase for the signed-in account; nothing while nobody is signed in or no
// valid phrase is stored. An account found unbound is bound to the stored phrase here. Recomputed when
// the signed-in user changes and when invalidated.
extern const framework::state::FutureProvider<std::optional<IdentityBindingStatus>>
    identityBindingStatusProvider;
// The providers of the subsystems above identity that must start afresh once a restored phrase is saved;
// none here, the root scope names them.
extern const framework::state::Provider<std::vector<const framework::state::ProviderBase*>>
    phraseRestoreDependentsProvider;

} // namespace quorvantis::identity
