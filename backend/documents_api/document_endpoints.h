#pragma once

#include "auth/session_tokens.h"
#include "documents/document_store.h"

#include <httplib.h>
#include <memory>
#include <optional>
#include <string>

namespace quorvantis::backend {

// The documents service under "/firestore.googleapis.com/v1/": get, list, patch (set or merge with an
// update mask), delete, batched commit, structured queries and counts, each checked against the access
// rules with the caller's ID token before the store is touched.
class DocumentEndpoints {
public:
    static constexpr char kBasePath[] = "/firestore.googleapis.com/v1/";

    DocumentEndpoints(DocumentStore& store, SessionTokens& tokens);

    void registerRoutes(httplib::Server& server);

private:
    std::optional<std::string> callerOf(const httplib::Request& request) const;
    void read(const httplib::Request& request, httplib::Response& response);
    void patch(const httplib::Request& request, httplib::Response& response);
    void remove(const httplib::Request& request, httplib::Response& response);
    void commit(const httplib::Request& request, httplib::Response& response);
    void query(const httplib::Request& request, httplib::Response& response, bool aggregation);

    DocumentStore& m_store;
    SessionTokens& m_tokens;
};

} // namespace quorvantis::backend
