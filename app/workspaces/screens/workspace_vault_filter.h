#pragma once

#include "workspaces/models/workspace_state.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

namespace quorvantis::workspaces {

// What the shared vault shows of a workspace state and a search text: the open folder's sub-folders,
// the proofs that pass the search or lie in the open folder, the body to show and the path bar.
class WorkspaceVaultFilter {
public:
    enum class Body { list, noResults, empty };

    struct PathItem {
        // None is the root.
        std::optional<QString> id;
        QString name;

        bool operator==(const PathItem&) const = default;
    };

    // Not when the text is only white space.
    static bool isSearchActive(const QString& searchQuery);
    // The lower-cased text, its white space kept, occurs in the lower-cased title, description or a tag.
    static bool matches(const WorkspaceBundleMetadata& metadata, const QString& loweredQuery);
    // The folder a proof shows in: its metadata's folder, or the root when the metadata did not decrypt
    // or, once the folders have arrived, when it names none of them.
    static std::optional<QString> shownFolderOf(const WorkspaceState& state, const QString& bundleId);
    // Indexes into state.bundles, in its order.
    static std::vector<std::size_t> shownProofs(const WorkspaceState& state, const QString& searchQuery);
    // Indexes into state.directories of the open folder's children, in its order; the search plays no part.
    static std::vector<std::size_t> subFolders(const WorkspaceState& state);
    static Body bodyOf(std::size_t subFolderCount, std::size_t shownProofCount, const QString& searchQuery);
    // From the root to the open folder; a folder not decrypted or not found, or met twice, ends the walk.
    static std::vector<PathItem> path(const WorkspaceState& state);
    // The folder the narrow layout's back opens from inside a folder: its parent, the root when the
    // folder is not found.
    static std::optional<QString> parentOfCurrent(const WorkspaceState& state);
};

} // namespace quorvantis::workspaces
