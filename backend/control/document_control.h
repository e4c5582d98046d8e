#pragma once

#include "documents/document_store.h"

#include <httplib.h>

namespace quorvantis::backend {

// The control interface's part for the documents service: "PUT /control/documents/{path}" with a body in
// the REST form ({"fields": {...}}) replaces that document as a commit of the service would, without the
// access rules, so tests and the local run can place documents no client may write (the FAQ).
class DocumentControl {
public:
    explicit DocumentControl(DocumentStore& store);
    void registerRoutes(httplib::Server& server);

private:
    void put(const httplib::Request& req, httplib::Response& res);

    DocumentStore& m_store;
};

} // namespace quorvantis::backend
