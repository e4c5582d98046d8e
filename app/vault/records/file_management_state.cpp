/*
 * Builds the next state from the current one and a set of optional replacements, leaving the
 * current one unchanged. An empty optional keeps a part, while one holding an empty container
 * clears it.
 */
#include "vault/records/file_management_state.h"

namespace quorvantis::vault {

FileManagementState fileManagementStateCopyWith(const FileManagementState& state,
                                                FileManagementChanges changes) {
    // The changes arrive by value, so replacements are moved and only the kept parts are copied.
    FileManagementState copy;
    copy.directories = changes.directories ? std::move(*changes.directories) : state.directories;
    copy.directoryMetadata =
        changes.directoryMetadata ? std::move(*changes.directoryMetadata) : state.directoryMetadata;
    copy.bundles = changes.bundles ? std::move(*changes.bundles) : state.bundles;
    copy.bundleMetadata = changes.bundleMetadata ? std::move(*changes.bundleMetadata) : state.bundleMetadata;
    copy.metadataKey = state.metadataKey;
    copy.isLoading = false;
    return copy;
}

} // namespace quorvantis::vault
