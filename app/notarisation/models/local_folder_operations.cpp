/*
 * Holds the rules for creating, renaming, moving and removing folders, applied to lists in memory;
 * storing the result is left to the caller. Folders form a tree through parentId alone, so each
 * change comes down to editing ids. Deleting a folder takes two steps: removeLocalDirectory lifts
 * its sub-folders and returns the parent, and proofsMovedOutOf gives the proofs to move to that
 * parent.
 */
#include "notarisation/models/local_folder_operations.h"

#include <QSet>
#include <algorithm>

namespace quorvantis::notarisation {

std::optional<LocalDirectory> newLocalDirectory(const QString& id, const QString& name,
                                                const QString& colorHex,
                                                const std::optional<QString>& parentId, qint64 timestamp) {
    // Trimming comes before the check, so a name of spaces alone is refused and a stored name has
    // no outer spaces.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    LocalDirectory folder;
    folder.id = id;
    folder.name = trimmed;
    folder.parentId = parentId;
    folder.colorHex = colorHex;
    folder.timestamp = timestamp;
    return folder;
}

// False means only that the name is blank; an id that matches no folder changes nothing and still
// gives true.
bool renameLocalDirectory(std::vector<LocalDirectory>& folders, const QString& id, const QString& name,
                          const QString& colorHex) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    const auto found = std::find_if(folders.begin(), folders.end(),
                                    [&id](const LocalDirectory& folder) { return folder.id == id; });
    if (found != folders.end()) {
        *found = found->copyWith({.name = trimmed, .colorHex = colorHex});
    }
    return true;
}

std::vector<LocalDirectory> moveDestinations(const std::vector<LocalDirectory>& folders,
                                             const LocalDirectory& folder) {
    // Starts from the folder itself and grows to all its descendants, because moving it into one
    // of them would cut the branch off from the top level.
    QSet<QString> excluded{folder.id};
    bool added = true;
    // Repeats until a pass adds nothing, as a child may be listed before its parent. With folder A
    // and the list C (in B), B (in A), the first pass adds B, the second adds C and the third ends
    // the loop. Each id is added once, so even a loop of parents ends.
    while (added) {
        added = false;
        for (const LocalDirectory& candidate : folders) {
            if (candidate.parentId && excluded.contains(*candidate.parentId) &&
                !excluded.contains(candidate.id)) {
                excluded.insert(candidate.id);
                added = true;
            }
        }
    }
    std::vector<LocalDirectory> destinations;
    // Keeps the list order; the folder's present parent remains among the destinations.
    std::copy_if(folders.begin(), folders.end(), std::back_inserter(destinations),
                 [&excluded](const LocalDirectory& candidate) { return !excluded.contains(candidate.id); });
    return destinations;
}

// The destination is taken as given, with no check for loops; moveDestinations is what leaves out
// the folder's own branch. No destination means the top level.
void moveLocalDirectory(std::vector<LocalDirectory>& folders, const QString& id,
                        const std::optional<QString>& destinationId) {
    const auto found = std::find_if(folders.begin(), folders.end(),
                                    [&id](const LocalDirectory& folder) { return folder.id == id; });
    if (found != folders.end()) {
        // A copy given no parent would keep the old one, so the parent is set on the entry itself.
        found->parentId = destinationId;
    }
}

std::optional<QString> removeLocalDirectory(std::vector<LocalDirectory>& folders,
                                            const LocalDirectory& folder) {
    const std::optional<QString> parent = folder.parentId;
    // Only direct children change; deeper folders keep their parent and rise with it. Children of
    // a top-level folder become top-level themselves.
    for (LocalDirectory& child : folders) {
        if (child.parentId == folder.id) {
            child.parentId = parent;
        }
    }
    std::erase_if(folders, [&folder](const LocalDirectory& entry) { return entry.id == folder.id; });
    return parent;
}

// Gives changed copies of the affected proofs only and leaves records untouched, so the caller can
// store just those.
std::vector<NotarisationRecord> proofsMovedOutOf(const std::vector<NotarisationRecord>& records,
                                                 const QString& folderId,
                                                 const std::optional<QString>& parentId) {
    std::vector<NotarisationRecord> moved;
    for (const NotarisationRecord& record : records) {
        if (record.directoryId == folderId) {
            NotarisationRecord copy = record;
            copy.directoryId = parentId;
            moved.push_back(std::move(copy));
        }
    }
    return moved;
}

} // namespace quorvantis::notarisation
