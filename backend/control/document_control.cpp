/*
 * Writes one document into the store from a PUT: the path is parsed and checked, the fields go in
 * as a commit, and the stored document is read back as the reply.
 */
#include "control/document_control.h"

#include "core/http_exchange.h"
#include "documents/rest_error.h"

namespace quorvantis::backend {

DocumentControl::DocumentControl(DocumentStore& store)
    : m_store(store) {}

void DocumentControl::registerRoutes(httplib::Server& server) {
    // (.+) also takes slashes, so paths of nested collections arrive whole.
    server.Put(R"(/control/documents/(.+))",
               [this](const httplib::Request& req, httplib::Response& res) { put(req, res); });
}

void DocumentControl::put(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    // Absent fields count as an empty map and give a document without fields; a "fields" of
    // another kind is refused.
    if (!body || !body->value("fields", nlohmann::json::object()).is_object()) {
        http::replyApiError(res, 400, "a JSON object with a fields map");
        return;
    }
    // A RestError from the path, the commit or the read ends below as a reply with its own status
    // and JSON.
    try {
        const ResourcePath path = ResourcePath::fromRelative(req.matches[1].str());
        if (!path.isDocument()) {
            http::replyApiError(res, 400, "a document path: collection/document[/collection/document...]");
            return;
        }
        const std::string name = path.name(m_store.root());
        m_store.commit(nlohmann::json{
            {"writes",
             nlohmann::json::array(
                 {{{"update",
                    {{"name", name}, {"fields", body->value("fields", nlohmann::json::object())}}}}})}});
        http::replyJson(res, 200, m_store.get(name));
    } catch (const RestError& error) {
        res.status = error.httpStatus();
        res.set_content(error.toJson().dump(), "application/json; charset=utf-8");
    }
}

} // namespace quorvantis::backend
