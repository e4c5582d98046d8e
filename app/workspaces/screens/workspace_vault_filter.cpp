/*
 * Works out what the shared vault shows from a workspace state and a search text, without changing
 * either. Without an active search, proofs and folders are chosen by the current folder; a search
 * looks at the decrypted metadata of all proofs, whatever their folder. Results for proofs and
 * folders are indices into the state's own vectors, so they hold only for the state they were
 * computed from. An empty optional stands for the root throughout.
 */
#include "workspaces/screens/workspace_vault_filter.h"

#include <QSet>
#include <algorithm>

namespace quorvantis::workspaces {

namespace {

// The pointer leads into state.directories and is valid only while that vector is unchanged; null
// means no such folder.
const WorkspaceDirectoryModel* folderById(const WorkspaceState& state, const QString& id) {
    const auto found = std::find_if(state.directories.begin(), state.directories.end(),
                                    [&](const WorkspaceDirectoryModel& folder) { return folder.id == id; });
    return found == state.directories.end() ? nullptr : &*found;
}

// Gives the folder a proof is listed under, which may differ from the one its metadata names.
// Missing metadata or no folder id puts the proof in the root.
std::optional<QString> folderShown(const WorkspaceBundleMetadata* metadata, const QSet<QString>& folderIds,
                                   bool directoriesLoaded) {
    if (metadata == nullptr || !metadata->directoryId) {
        return std::nullopt;
    }
    // A folder deleted meanwhile (or never written) must not hide the proof.
    if (directoriesLoaded && !folderIds.contains(*metadata->directoryId)) {
        return std::nullopt;
    }
    // Until the directories are loaded, an id that is not in the set is kept as it is: a proof in
    // folder F stays under F and does not jump to the root for a moment.
    return metadata->directoryId;
}

QSet<QString> folderIdsOf(const WorkspaceState& state) {
    QSet<QString> ids;
    ids.reserve(qsizetype(state.directories.size()));
    for (const WorkspaceDirectoryModel& folder : state.directories) {
        ids.insert(folder.id);
    }
    return ids;
}

} // namespace

// White space alone does not count as a search, so the folder view stays.
bool WorkspaceVaultFilter::isSearchActive(const QString& searchQuery) {
    return !searchQuery.trimmed().isEmpty();
}

// The query must already be in lower case, since only the metadata is lowered here. Title,
// description and each tag are tried, and a match in one is enough.
bool WorkspaceVaultFilter::matches(const WorkspaceBundleMetadata& metadata, const QString& loweredQuery) {
    if (metadata.title.toLower().contains(loweredQuery) ||
        metadata.description.toLower().contains(loweredQuery)) {
        return true;
    }
    return std::any_of(metadata.tags.begin(), metadata.tags.end(),
                       [&](const QString& tag) { return tag.toLower().contains(loweredQuery); });
}

// Builds the id set anew for a single proof; for a whole list, shownProofs builds it once.
std::optional<QString> WorkspaceVaultFilter::shownFolderOf(const WorkspaceState& state,
                                                           const QString& bundleId) {
    const auto metadata = state.bundleMetadata.constFind(bundleId);
    return folderShown(metadata == state.bundleMetadata.constEnd() ? nullptr : &*metadata, folderIdsOf(state),
                       state.directoriesLoaded);
}

std::vector<std::size_t> WorkspaceVaultFilter::shownProofs(const WorkspaceState& state,
                                                           const QString& searchQuery) {
    std::vector<std::size_t> shown;
    const bool searching = isSearchActive(searchQuery);
    // Lower-cased as typed: white space at its ends is part of what is searched.
    const QString lowered = searchQuery.toLower();
    // The set is needed only for browsing by folder, so a search skips building it.
    const QSet<QString> folderIds = searching ? QSet<QString>() : folderIdsOf(state);
    for (std::size_t index = 0; index < state.bundles.size(); ++index) {
        const auto found = state.bundleMetadata.constFind(state.bundles[index].bundleId);
        const WorkspaceBundleMetadata* metadata =
            found == state.bundleMetadata.constEnd() ? nullptr : &*found;
        // A search leaves out proofs without metadata, as there is no text to compare. When
        // browsing, the same proofs count as being in the root and appear there.
        const bool passes =
            searching ? metadata != nullptr && matches(*metadata, lowered)
                      : folderShown(metadata, folderIds, state.directoriesLoaded) == state.currentDirectoryId;
        if (passes) {
            shown.push_back(index);
        }
    }
    return shown;
}

// Direct children only. At the root both optionals are empty and compare equal, which selects the
// top-level folders.
std::vector<std::size_t> WorkspaceVaultFilter::subFolders(const WorkspaceState& state) {
    std::vector<std::size_t> children;
    for (std::size_t index = 0; index < state.directories.size(); ++index) {
        if (state.directories[index].parentId == state.currentDirectoryId) {
            children.push_back(index);
        }
    }
    return children;
}

// One folder or one proof is enough for the list; the query matters only when both counts are
// zero.
WorkspaceVaultFilter::Body WorkspaceVaultFilter::bodyOf(std::size_t subFolderCount,
                                                        std::size_t shownProofCount,
                                                        const QString& searchQuery) {
    if (subFolderCount > 0 || shownProofCount > 0) {
        return Body::list;
    }
    return searchQuery.isEmpty() ? Body::empty : Body::noResults;
}

// Walks from the current folder up through its parents, then reverses the result behind the root
// entry. For folder C inside B inside the root, the walk collects C, B and the path reads Racine,
// B, C. If B has no metadata the walk stops there, leaving Racine, C.
std::vector<WorkspaceVaultFilter::PathItem> WorkspaceVaultFilter::path(const WorkspaceState& state) {
    std::vector<PathItem> reversed;
    QSet<QString> met;
    std::optional<QString> id = state.currentDirectoryId;
    // The set of ids already met ends the walk if parent links form a loop, which would otherwise
    // run for ever.
    while (id && !met.contains(*id)) {
        const auto metadata = state.directoryMetadata.constFind(*id);
        if (metadata == state.directoryMetadata.constEnd()) {
            break;
        }
        met.insert(*id);
        reversed.push_back({*id, metadata->name});
        const WorkspaceDirectoryModel* folder = folderById(state, *id);
        // A folder with metadata but no directory entry is still named in the path, yet its parent
        // is unknown.
        if (folder == nullptr) {
            break;
        }
        id = folder->parentId;
    }
    std::vector<PathItem> items{{std::nullopt, QStringLiteral("Racine")}};
    items.insert(items.end(), reversed.rbegin(), reversed.rend());
    return items;
}

// An empty result has three causes: already at the root, a current folder not in the list, or a
// folder directly below the root. In each of them, going up leads to the root.
std::optional<QString> WorkspaceVaultFilter::parentOfCurrent(const WorkspaceState& state) {
    if (!state.currentDirectoryId) {
        return std::nullopt;
    }
    const WorkspaceDirectoryModel* folder = folderById(state, *state.currentDirectoryId);
    return folder == nullptr ? std::nullopt : folder->parentId;
}

} // namespace quorvantis::workspaces
