#include "service_api/account_erasure.h"

#include "documents/resource_path.h"

namespace quorvantis::backend {

AccountErasure::AccountErasure(Dependencies deps)
    : m_deps(deps) {}

void AccountErasure::erase(const std::string& uid) {
    // The documents go inside the account's transaction, which commits last: a failure in either store
    // deletes nothing, and should the account's commit itself fail, the account is still there to retry.
    m_deps.db.inTransaction([&] {
        m_deps.anchoring.forgetUser(uid);
        m_deps.challenges.removeUser(uid);
        m_deps.tokens.revokeAll(uid);
        m_deps.users.remove(uid);
        // A uid that is no document id owns no documents: the access rules match it to no tree.
        if (ResourcePath::isValidId(uid)) {
            m_deps.documents.removeTree(ResourcePath::fromRelative("users").child(uid));
        }
    });
}

} // namespace quorvantis::backend
