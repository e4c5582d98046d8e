/*
 * Decides access from the caller's id and the path segments alone, without reading the store.
 * canRead and canWrite share the own-tree test, and canQuery reuses canRead by joining the parent
 * and the collection into one path.
 */
#include "document_access_rules.h"

namespace quorvantis::backend {

namespace {

// At least two segments are required, so the bare "users" collection belongs to nobody and cannot
// be listed. An absent or empty id owns nothing.
bool isOwnTree(const std::optional<std::string>& uid, const ResourcePath& path) {
    const auto& segments = path.segments();
    return uid && !uid->empty() && segments.size() >= 2 && segments[0] == "users" && segments[1] == *uid;
}

bool isFaq(const ResourcePath& path) {
    return !path.segments().empty() && path.segments()[0] == "faq";
}

// An equality filter on "uid" whose value is the caller's id.
bool pinsUidTo(const std::string& uid, const StructuredQuery& query) {
    const nlohmann::json pinned = {{"stringValue", uid}};
    for (const StructuredQuery::Filter& filter : query.filters) {
        if (filter.op == StructuredQuery::Filter::Operator::Equal && filter.field.segments().size() == 1 &&
            filter.field.segments()[0] == "uid" && filter.values.size() == 1 && filter.values[0] == pinned) {
            return true;
        }
    }
    return false;
}

} // namespace

bool DocumentAccessRules::canRead(const std::optional<std::string>& uid, const ResourcePath& path) {
    return isOwnTree(uid, path) || isFaq(path);
}

bool DocumentAccessRules::canWrite(const std::optional<std::string>& uid, const ResourcePath& path) {
    return isOwnTree(uid, path);
}

bool DocumentAccessRules::canQuery(const std::optional<std::string>& uid, const StructuredQuery& query) {
    if (!query.allDescendants) {
        // Parent users/u1 with collection "notes" is judged as the path users/u1/notes.
        return canRead(uid, query.parent.child(query.collectionId));
    }
    if (isOwnTree(uid, query.parent)) {
        return true;
    }
    return query.collectionId == "members" && uid && !uid->empty() && pinsUidTo(*uid, query);
}

} // namespace quorvantis::backend
