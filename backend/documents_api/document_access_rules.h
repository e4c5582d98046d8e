#pragma once

#include "documents/resource_path.h"

#include <optional>
#include <string>

namespace quorvantis::backend {

// Who may touch which documents: a user's own tree (users/{uid}/...) for that user only, the FAQ for
// anyone to read, nothing else yet.
class DocumentAccessRules {
public:
    static bool canRead(const std::optional<std::string>& uid, const ResourcePath& path);
    static bool canWrite(const std::optional<std::string>& uid, const ResourcePath& path);
    // A query over collectionId under parent. A collection-group query is open only inside the caller's
    // own tree, where every document it can match is the caller's.
    static bool canQuery(const std::optional<std::string>& uid, const ResourcePath& parent,
                         const std::string& collectionId, bool allDescendants);
};

} // namespace quorvantis::backend
