#pragma once

#include "auth/session_tokens.h"
#include "core/backend_clock.h"
#include "document_faults.h"
#include "documents/document_store.h"

#include <httplib.h>
#include <memory>
#include <optional>
#include <string>

namespace quorvantis::backend {

// The documents service under "/firestore.googleapis.com/v1/": get, list, patch (set or merge with an
// update mask), delete, batched commit, structured queries and counts, each checked against the access
// rules with the caller's ID token before the store is touched; writes to workspaces are judged by the
// workspace rules inside the commit, against the backend clock.
class DocumentEndpoints {
public:
    static constexpr char kBasePath[] = "/firestore.googleapis.com/v1/";

    DocumentEndpoints(DocumentStore& store, SessionTokens& tokens, const BackendClock& clock);

    void registerRoutes(httplib::Server& server);
    DocumentFaults& faults() { return m_faults; }

private:
    std::optional<std::string> callerOf(const httplib::Request& request) const;
    void read(const httplib::Request& request, httplib::Response& response);
    void patch(const httplib::Request& request, httplib::Response& response);
    void remove(const httplib::Request& request, httplib::Response& response);
    void commit(const httplib::Request& request, httplib::Response& response);
    void query(const httplib::Request& request, httplib::Response& response, bool aggregation);
    bool canRead(const std::optional<std::string>& caller, const ResourcePath& path);
    bool canQuery(const std::optional<std::string>& caller, const StructuredQuery& query);
    // The store's answer to a commit the caller may make: the user's own tree by the plain rules, the
    // workspace documents by their rules on the applied batch.
    nlohmann::json commitAs(const std::optional<std::string>& caller, const CommitRequest& commit);

    DocumentStore& m_store;
    SessionTokens& m_tokens;
    const BackendClock& m_clock;
    DocumentFaults m_faults;
};

} // namespace quorvantis::backend
