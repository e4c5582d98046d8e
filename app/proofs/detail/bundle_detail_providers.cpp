/*
 * Defines the default values behind the proof detail: its extension slots, a cloud metadata
 * lookup, the cloud backup removal and a clock. Two of them hold functions, so the work happens
 * when a reader calls the value and not when the provider builds it.
 */
#include "proofs/detail/bundle_detail_providers.h"

#include "hosted/documents/firebase_firestore_provider.h"
#include "hosted/hosted_auth_provider.h"

#include <QDateTime>

namespace quorvantis::proofs {

using framework::state::Lifetime;
using framework::state::Provider;
using framework::state::Ref;

// All slots start empty, so by default the detail gets no extra tab, panel or button.
const Provider<BundleDetailExtensions> bundleDetailExtensionsProvider(
    "bundleDetailExtensionsProvider", [](Ref&) { return BundleDetailExtensions{}; }, Lifetime::keepAlive);

const Provider<CloudProofMetadata> cloudProofMetadataProvider(
    "cloudProofMetadataProvider",
    [](Ref&) -> CloudProofMetadata {
        // Ignores its argument and answers "no metadata" for every proof.
        return [](const QString&) {
            return std::optional<vault::BundleMetadata>();
        };
    },
    Lifetime::keepAlive);

const Provider<std::shared_ptr<CloudBackupRemoval>> cloudBackupRemovalProvider(
    "cloudBackupRemovalProvider",
    [](Ref& ref) {
        // Both services are dereferenced here, so neither may be null when this value is built.
        return std::make_shared<CloudBackupRemoval>(
            *ref.read(framework::hostedAuthProvider),
            *ref.read(framework::documents::firebaseFirestoreProvider));
    },
    Lifetime::keepAlive);

const Provider<DetailClock> detailClockProvider(
    "detailClockProvider",
    [](Ref&) -> DetailClock {
        // Returning a function gives each call the current time, in milliseconds since the Unix
        // epoch; a stored number would stay at the first reading.
        return [] {
            return QDateTime::currentMSecsSinceEpoch();
        };
    },
    Lifetime::keepAlive);

} // namespace quorvantis::proofs
