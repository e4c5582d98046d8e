#pragma once

#include "documents/commit_view.h"
#include "documents/resource_path.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quorvantis::backend {

// Who may touch workspaces/** and workspaceInvites/**. Reads: a workspace's members read its tree, anyone
// signed in reads one's own membership and one invite by its hash. Writes are judged on the whole batch
// inside its transaction, each document before and after it: roles come from the caller's membership,
// a join needs the current code's proof and an unexpired invite, a rotation raises the key version by
// one, and a membership ends only by the owner's revocation or once the workspace is gone.
class WorkspaceRules {
public:
    // Whether a document exists, for the reads' membership test.
    using Exists = std::function<bool(const ResourcePath& document)>;

    static bool governs(const ResourcePath& path);
    // A document get, or a list, query or count of a collection.
    static bool canRead(const std::optional<std::string>& uid, const ResourcePath& path,
                        const Exists& exists);
    // Throws PERMISSION_DENIED for the first written document the caller may not write as it was
    // written. nowMicroseconds is the backend clock, for invite expiries.
    static void checkCommit(const std::optional<std::string>& uid, std::int64_t nowMicroseconds,
                            const CommitView& view);
};

} // namespace quorvantis::backend
