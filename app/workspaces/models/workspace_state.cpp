/*
 * Builds the next workspace state from the current one: copies it whole, then moves in the values
 * that the changes carry, leaving the original untouched.
 */
#include "workspaces/models/workspace_state.h"

namespace quorvantis::workspaces {

namespace {

template <typename T> void replace(T& field, std::optional<T>& given) {
    if (given) {
        field = std::move(*given);
    }
}

} // namespace

WorkspaceState WorkspaceState::copyWith(Changes changes) const {
    WorkspaceState copy = *this;
    replace(copy.workspaces, changes.workspaces);
    // Already optional in the state, so replace() cannot deduce one T for both arguments. The test
    // means a selection can be exchanged here but not cleared.
    if (changes.selectedWorkspaceId) {
        copy.selectedWorkspaceId = std::move(changes.selectedWorkspaceId);
    }
    replace(copy.members, changes.members);
    replace(copy.bundles, changes.bundles);
    replace(copy.bundleMetadata, changes.bundleMetadata);
    replace(copy.directories, changes.directories);
    replace(copy.directoryMetadata, changes.directoryMetadata);
    replace(copy.directoriesLoaded, changes.directoriesLoaded);
    // An empty function keeps the open folder; one that returns nullopt goes back to the root.
    if (changes.currentDirectoryId) {
        copy.currentDirectoryId = changes.currentDirectoryId();
    }
    replace(copy.auditRows, changes.auditRows);
    if (changes.workspaceKey) {
        copy.workspaceKey = std::move(changes.workspaceKey);
    }
    replace(copy.isLoading, changes.isLoading);
    copy.error = std::move(changes.error);
    return copy;
}

} // namespace quorvantis::workspaces
