/*
 * Resets the search and expansion of a folder chooser and leaves selectedFolderId as it was.
 */
#include "proofs/folders/move_to_folder_state.h"

namespace quorvantis::proofs {

void initMoveToFolderState(MoveToFolderState& state) {
    state.searchQuery.clear();
    state.expandedFolderIds.clear();
    state.searchController = std::make_unique<framework::TextController>();
}

} // namespace quorvantis::proofs
