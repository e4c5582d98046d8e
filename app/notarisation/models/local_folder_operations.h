#pragma once

#include "notarisation/models/local_directory.h"
#include "notarisation/models/notarisation_record.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvantis::notarisation {

// The edits of the explorer's folder list, the same for both layouts; each works on a copy of the list
// and leaves storing it to the caller.

// The folder a creation makes, or none when the name is blank; the name is stored trimmed.
std::optional<LocalDirectory> newLocalDirectory(const QString& id, const QString& name,
                                                const QString& colorHex,
                                                const std::optional<QString>& parentId, qint64 timestamp);

// The first folder of that id renamed and recoloured in place; false (nothing changed) for a blank name.
bool renameLocalDirectory(std::vector<LocalDirectory>& folders, const QString& id, const QString& name,
                          const QString& colorHex);

// The folders that may hold folder after a move: neither the folder nor any of its descendants.
std::vector<LocalDirectory> moveDestinations(const std::vector<LocalDirectory>& folders,
                                             const LocalDirectory& folder);

// The folder of that id put into destinationId, or at the root for none; its descendants go with it.
void moveLocalDirectory(std::vector<LocalDirectory>& folders, const QString& id,
                        const std::optional<QString>& destinationId);

// Removes every folder of folder's id and gives its direct children to its parent, which it returns
// (none at the root); deeper descendants keep their own parent.
std::optional<QString> removeLocalDirectory(std::vector<LocalDirectory>& folders,
                                            const LocalDirectory& folder);

// Copies of the proofs filed in folderId, each filed in parentId instead (none: the root).
std::vector<NotarisationRecord> proofsMovedOutOf(const std::vector<NotarisationRecord>& records,
                                                 const QString& folderId,
                                                 const std::optional<QString>& parentId);

} // namespace quorvantis::notarisation
