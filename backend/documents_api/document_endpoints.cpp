/*
 * Maps HTTP routes onto the document store. Each handler runs inside guarded, resolves the caller
 * from the bearer token, builds a path, commit or query from the request, asks the access rules
 * and only then calls the store and replies. Patch and delete are rewritten as commits with one
 * write, so all writes pass through commitAs. Refusals travel as exceptions, which guarded turns
 * into the error reply.
 */
#include "document_endpoints.h"

#include "core/bounded_json.h"
#include "core/http_exchange.h"
#include "document_access_rules.h"
#include "documents/aggregation_query.h"
#include "documents/commit_request.h"
#include "documents/rest_error.h"
#include "documents/structured_query.h"
#include "workspace_rules.h"

#include <charconv>

namespace quorvantis::backend {

namespace {

using nlohmann::json;

// Used both for a failed rule and for a patch or delete whose path is not a document, so the two
// answers look the same to the client.
const RestError kDenied(RestError::Code::PermissionDenied, "Missing or insufficient permissions.");

void reply(httplib::Response& response, const json& body) {
    response.status = 200;
    response.set_content(body.dump(), "application/json; charset=utf-8");
}

// Every failure answers in the REST error shape; nothing escapes to the server thread.
template <typename Handler> void guarded(httplib::Response& response, Handler&& handler) {
    // The JSON handler must stand before the std::exception one, since nlohmann's exceptions
    // derive from it and would otherwise answer as internal errors. It covers bodies that parse
    // but have the wrong shape, such as an array sent to patch, where value("fields") throws.
    try {
        handler();
    } catch (const RestError& error) {
        response.status = error.httpStatus();
        response.set_content(error.toJson().dump(), "application/json; charset=utf-8");
    } catch (const json::exception&) {
        const RestError malformed(RestError::Code::InvalidArgument, "Invalid JSON payload received.");
        response.status = malformed.httpStatus();
        response.set_content(malformed.toJson().dump(), "application/json; charset=utf-8");
    } catch (const std::exception& error) {
        const RestError internal(RestError::Code::Internal, error.what());
        response.status = internal.httpStatus();
        response.set_content(internal.toJson().dump(), "application/json; charset=utf-8");
    }
}

json bodyOf(const httplib::Request& request) {
    // No body counts as an empty object, so a patch without one carries an empty field map.
    if (request.body.empty()) {
        return json::object();
    }
    auto body = parseBoundedJson(request.body);
    if (!body) {
        throw RestError(RestError::Code::InvalidArgument, "Invalid JSON payload received.");
    }
    return std::move(*body);
}

// The precondition of a single-document write, from its query parameters.
json preconditionOf(const httplib::Request& request) {
    // Stays empty when neither parameter is given; the callers then leave "currentDocument" out of
    // the write altogether.
    json precondition = json::object();
    if (request.has_param("currentDocument.exists")) {
        precondition["exists"] = request.get_param_value("currentDocument.exists") == "true";
    }
    if (request.has_param("currentDocument.updateTime")) {
        precondition["updateTime"] = request.get_param_value("currentDocument.updateTime");
    }
    return precondition;
}

} // namespace

// The store, tokens and clock are held by reference and must outlive this object.
DocumentEndpoints::DocumentEndpoints(DocumentStore& store, SessionTokens& tokens, const BackendClock& clock)
    : m_store(store)
    , m_tokens(tokens)
    , m_clock(clock) {}

// Capture group 1 is the resource name from "projects/" on, without the verb after the colon;
// handlers read it as matches[1]. The lambdas hold this, so the object must live as long as the
// server can call them.
void DocumentEndpoints::registerRoutes(httplib::Server& server) {
    server.Post(R"(/firestore\.googleapis\.com/v1/(projects/.+):commit)",
                [this](const httplib::Request& req, httplib::Response& res) { commit(req, res); });
    server.Post(R"(/firestore\.googleapis\.com/v1/(projects/.+):runQuery)",
                [this](const httplib::Request& req, httplib::Response& res) { query(req, res, false); });
    server.Post(R"(/firestore\.googleapis\.com/v1/(projects/.+):runAggregationQuery)",
                [this](const httplib::Request& req, httplib::Response& res) { query(req, res, true); });
    server.Get(R"(/firestore\.googleapis\.com/v1/(projects/.+))",
               [this](const httplib::Request& req, httplib::Response& res) { read(req, res); });
    server.Patch(R"(/firestore\.googleapis\.com/v1/(projects/.+))",
                 [this](const httplib::Request& req, httplib::Response& res) { patch(req, res); });
    server.Delete(R"(/firestore\.googleapis\.com/v1/(projects/.+))",
                  [this](const httplib::Request& req, httplib::Response& res) { remove(req, res); });
}

// No token means an anonymous caller, who can still read what is open to everyone. A token that
// fails verification is an error instead of a fall back to anonymous, so the client learns that it
// must sign in again.
std::optional<std::string> DocumentEndpoints::callerOf(const httplib::Request& request) const {
    const std::string token = http::bearerToken(request);
    if (token.empty()) {
        return std::nullopt;
    }
    const auto claims = m_tokens.verifyIdToken(token);
    if (!claims) {
        throw RestError(RestError::Code::Unauthenticated, "The ID token is not valid.");
    }
    return claims->uid;
}

bool DocumentEndpoints::canRead(const std::optional<std::string>& caller, const ResourcePath& path) {
    if (!WorkspaceRules::governs(path)) {
        return DocumentAccessRules::canRead(caller, path);
    }
    // The workspace rules get a callback that tells whether a document exists, so they can consult
    // the store without depending on it.
    return WorkspaceRules::canRead(caller, path, [this](const ResourcePath& document) {
        return m_store.fieldsOf(document).has_value();
    });
}

bool DocumentEndpoints::canQuery(const std::optional<std::string>& caller, const StructuredQuery& query) {
    // Collection-group queries go to the plain rules even under a workspace path. A query over one
    // collection is judged as a read of that collection, so querying and listing it follow the
    // same rule.
    if (query.allDescendants) {
        return DocumentAccessRules::canQuery(caller, query);
    }
    return canRead(caller, query.parent.child(query.collectionId));
}

json DocumentEndpoints::commitAs(const std::optional<std::string>& caller, const CommitRequest& commit) {
    // Writes outside workspaces are judged here, before the store is called, and one refusal
    // rejects the whole batch. Workspace writes are only noted, because their rules need the view
    // of the commit that the store supplies.
    bool workspaceWrites = false;
    for (const DocumentWrite& write : commit.writes) {
        if (WorkspaceRules::governs(write.document)) {
            workspaceWrites = true;
        } else if (!DocumentAccessRules::canWrite(caller, write.document)) {
            throw kDenied;
        }
    }
    // Comes after the plain rules, so a commit they deny does not use up a planned fault, and
    // before the store, so a faulted commit writes nothing.
    m_faults.check(commit);
    if (!workspaceWrites) {
        return m_store.commit(commit);
    }
    const std::int64_t now = m_clock.now() * 1'000'000;
    // The callback returns nothing, so checkCommit can refuse only by throwing. It runs for the
    // whole batch as soon as one write touches a workspace.
    return m_store.commit(commit,
                          [&](const CommitView& view) { WorkspaceRules::checkCommit(caller, now, view); });
}

void DocumentEndpoints::read(const httplib::Request& request, httplib::Response& response) {
    guarded(response, [&] {
        const std::string name = request.matches[1];
        const ResourcePath path = ResourcePath::fromName(m_store.root(), name);
        // Judged before the path is told apart as document or collection, so both forms pass the
        // same read check.
        if (!canRead(callerOf(request), path)) {
            throw kDenied;
        }
        if (path.isDocument()) {
            reply(response, m_store.get(name));
            return;
        }
        // Zero is what the store gets when the parameter is absent, the same as an explicit 0. The
        // whole text must be digits: "10x", "+5" and an empty value are refused.
        std::int64_t pageSize = 0;
        if (request.has_param("pageSize")) {
            const std::string text = request.get_param_value("pageSize");
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pageSize);
            if (error != std::errc() || end != text.data() + text.size() || pageSize < 0) {
                throw RestError(RestError::Code::InvalidArgument, "pageSize must be a non-negative integer.");
            }
        }
        // The path is split for the store: users/u1/notes becomes parent users/u1 and collection
        // "notes". A missing pageToken arrives as an empty string.
        reply(response, m_store.list(path.parent().name(m_store.root()), path.lastSegment(), pageSize,
                                     request.get_param_value("pageToken")));
    });
}

void DocumentEndpoints::patch(const httplib::Request& request, httplib::Response& response) {
    guarded(response, [&] {
        const std::string name = request.matches[1];
        const ResourcePath path = ResourcePath::fromName(m_store.root(), name);
        // A patch needs a document name; this is settled before the token is looked at.
        if (!path.isDocument()) {
            throw kDenied;
        }
        const auto caller = callerOf(request);
        json write = {
            {"update", {{"name", name}, {"fields", bodyOf(request).value("fields", json::object())}}}};
        // The parameter may repeat, one field path each time. Without it no mask is sent at all,
        // which is different from sending an empty one.
        if (request.has_param("updateMask.fieldPaths")) {
            json fields = json::array();
            for (std::size_t i = 0; i < request.get_param_value_count("updateMask.fieldPaths"); ++i) {
                fields.push_back(request.get_param_value("updateMask.fieldPaths", i));
            }
            write["updateMask"] = {{"fieldPaths", fields}};
        }
        if (const json precondition = preconditionOf(request); !precondition.empty()) {
            write["currentDocument"] = precondition;
        }
        // Going through fromJson gives this write the same parsing as a batched commit, and
        // commitAs the same rules and faults.
        commitAs(caller, CommitRequest::fromJson(m_store.codec(), json{{"writes", json::array({write})}}));
        reply(response, m_store.get(name));
    });
}

void DocumentEndpoints::remove(const httplib::Request& request, httplib::Response& response) {
    guarded(response, [&] {
        const std::string name = request.matches[1];
        const ResourcePath path = ResourcePath::fromName(m_store.root(), name);
        if (!path.isDocument()) {
            throw kDenied;
        }
        const auto caller = callerOf(request);
        // A delete carries only the name and an optional precondition, and success answers with an
        // empty object.
        json write = {{"delete", name}};
        if (const json precondition = preconditionOf(request); !precondition.empty()) {
            write["currentDocument"] = precondition;
        }
        commitAs(caller, CommitRequest::fromJson(m_store.codec(), json{{"writes", json::array({write})}}));
        reply(response, json::object());
    });
}

void DocumentEndpoints::commit(const httplib::Request& request, httplib::Response& response) {
    guarded(response, [&] {
        // The caller is resolved before the body is parsed, so a bad token is reported even when
        // the body is malformed too.
        const auto caller = callerOf(request);
        const CommitRequest commit = CommitRequest::fromJson(m_store.codec(), bodyOf(request));
        reply(response, commitAs(caller, commit));
    });
}

void DocumentEndpoints::query(const httplib::Request& request, httplib::Response& response,
                              bool aggregation) {
    guarded(response, [&] {
        const auto caller = callerOf(request);
        const std::string parent = request.matches[1];
        const json body = bodyOf(request);
        // The route sets this flag. Both branches check the structured query itself, so a count
        // needs the same access as fetching the documents it counts.
        if (aggregation) {
            const AggregationQuery count = AggregationQuery::fromJson(m_store.codec(), parent, body);
            if (!canQuery(caller, count.query)) {
                throw kDenied;
            }
            reply(response, m_store.runAggregationQuery(count));
            return;
        }
        const StructuredQuery query = StructuredQuery::fromRunQueryBody(m_store.codec(), parent, body);
        if (!canQuery(caller, query)) {
            throw kDenied;
        }
        reply(response, m_store.runQuery(query));
    });
}

} // namespace quorvantis::backend
