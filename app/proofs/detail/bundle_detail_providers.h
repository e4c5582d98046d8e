#pragma once

#include "proofs/detail/bundle_detail_extensions.h"
#include "proofs/detail/cloud_backup_removal.h"
#include "state/provider.h"
#include "vault/records/bundle_metadata.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace quorvantis::proofs {

// The decrypted cloud backup of a proof, by fingerprint, as the vault's live view of the backups holds
// it at this moment; none while that view has no value or holds no such backup.
using CloudProofMetadata = std::function<std::optional<vault::BundleMetadata>(const QString& fileHash)>;
// Milliseconds since the Unix epoch.
using DetailClock = std::function<qint64()>;

// What is plugged into the proof detail; nothing on this build.
extern const framework::state::Provider<BundleDetailExtensions> bundleDetailExtensionsProvider;
// None for every proof by default; the module reads the vault's cloud mirror.
extern const framework::state::Provider<CloudProofMetadata> cloudProofMetadataProvider;
extern const framework::state::Provider<std::shared_ptr<CloudBackupRemoval>> cloudBackupRemovalProvider;
// The time of the draft countdown.
extern const framework::state::Provider<DetailClock> detailClockProvider;

} // namespace quorvantis::proofs
