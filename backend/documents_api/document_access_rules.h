#pragma once

#include "documents/resource_path.h"
#include "documents/structured_query.h"

#include <optional>
#include <string>

namespace quorvantis::backend {

// Who may touch which documents: a user's own tree (users/{uid}/...) for that user only, the FAQ for
// anyone to read, and the caller's own workspace memberships through the "members" collection group.
class DocumentAccessRules {
public:
    static bool canRead(const std::optional<std::string>& uid, const ResourcePath& path);
    static bool canWrite(const std::optional<std::string>& uid, const ResourcePath& path);
    // A query over one collection follows the read rule. A collection-group query is open inside the
    // caller's own tree, where every document it can match is the caller's, and over "members" anywhere
    // when an equality filter pins "uid" to the caller, so it can only match the caller's memberships.
    static bool canQuery(const std::optional<std::string>& uid, const StructuredQuery& query);
};

} // namespace quorvantis::backend
