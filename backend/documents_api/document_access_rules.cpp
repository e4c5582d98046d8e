#include "document_access_rules.h"

namespace quorvantis::backend {

namespace {

bool isOwnTree(const std::optional<std::string>& uid, const ResourcePath& path) {
    const auto& segments = path.segments();
    return uid && !uid->empty() && segments.size() >= 2 && segments[0] == "users" && segments[1] == *uid;
}

bool isFaq(const ResourcePath& path) {
    return !path.segments().empty() && path.segments()[0] == "faq";
}

} // namespace

bool DocumentAccessRules::canRead(const std::optional<std::string>& uid, const ResourcePath& path) {
    return isOwnTree(uid, path) || isFaq(path);
}

bool DocumentAccessRules::canWrite(const std::optional<std::string>& uid, const ResourcePath& path) {
    return isOwnTree(uid, path);
}

bool DocumentAccessRules::canQuery(const std::optional<std::string>& uid, const ResourcePath& parent,
                                   const std::string& collectionId, bool allDescendants) {
    if (allDescendants) {
        return isOwnTree(uid, parent);
    }
    return canRead(uid, parent.child(collectionId));
}

} // namespace quorvantis::backend
