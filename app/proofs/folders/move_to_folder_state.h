#pragma once

#include "widgets/text_controller.h"

#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace quorvantis::proofs {

// What a folder chooser holds while it is open: the chosen folder (none is the root), the expanded
// folders ("root" stands for the root) and the search as typed.
struct MoveToFolderState {
    static constexpr char kRootKey[] = "root";

    std::optional<QString> selectedFolderId;
    QSet<QString> expandedFolderIds;
    QString searchQuery;
    std::unique_ptr<framework::TextController> searchController;
};

// No search and nothing expanded, with a new empty search field.
void initMoveToFolderState(MoveToFolderState& state);

} // namespace quorvantis::proofs
