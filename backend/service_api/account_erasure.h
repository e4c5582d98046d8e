#pragma once

#include "anchoring/anchoring_services.h"
#include "auth/challenge_store.h"
#include "auth/session_tokens.h"
#include "auth/user_store.h"
#include "core/database.h"
#include "documents/document_store.h"

#include <string>

namespace quorvantis::backend {

// Removes everything the service keeps of one user: the account with its factors, sessions and open
// challenges, the anchorings (the user's link to its ledger transactions, which stay), the vault
// archives, the credits, and the user's own documents (users/{uid} and everything under it).
class AccountErasure {
public:
    struct Dependencies {
        Database& db;
        UserStore& users;
        SessionTokens& tokens;
        ChallengeStore& challenges;
        AnchoringServices& anchoring;
        DocumentStore& documents;
    };

    explicit AccountErasure(Dependencies deps);

    // All or nothing in each store; throws when a store fails.
    void erase(const std::string& uid);

private:
    Dependencies m_deps;
};

} // namespace quorvantis::backend
