#pragma once

#include "vault/records/bundle_metadata.h"
#include "vault/records/directory_metadata.h"
#include "vault/records/directory_model.h"
#include "vault/records/encrypted_metadata_model.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace quorvantis::vault {

// What the file-management notifier publishes of the user's cloud records: the documents of the last
// snapshot of each collection, in snapshot order, and what of them could be decrypted. Replaced whole,
// never changed once published.
struct FileManagementState {
    std::vector<DirectoryModel> directories;
    // By folder id.
    QHash<QString, DirectoryMetadata> directoryMetadata;
    std::vector<EncryptedMetadataModel> bundles;
    // By bundle id, the proof's fingerprint.
    QHash<QString, BundleMetadata> bundleMetadata;
    // The metadata key of the signed-in user; none in the empty state.
    std::optional<QByteArray> metadataKey;
    bool isLoading = false;

    bool operator==(const FileManagementState&) const = default;
};

// The replacements of one copy; a part left empty keeps the state's own.
struct FileManagementChanges {
    std::optional<std::vector<DirectoryModel>> directories;
    std::optional<QHash<QString, DirectoryMetadata>> directoryMetadata;
    std::optional<std::vector<EncryptedMetadataModel>> bundles;
    std::optional<QHash<QString, BundleMetadata>> bundleMetadata;
};

// A copy with the given parts replaced; the key is always kept and isLoading always false.
FileManagementState fileManagementStateCopyWith(const FileManagementState& state,
                                                FileManagementChanges changes);

} // namespace quorvantis::vault
