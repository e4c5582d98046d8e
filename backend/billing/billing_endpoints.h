#pragma once

#include "anchoring/anchoring_services.h"
#include "auth/session_tokens.h"
#include "core/database.h"

#include <httplib.h>

namespace quorvantis::backend {

// The service API of billing, read side: "/billing/info" gives the caller's credits, storage and
// consumptions. Every call needs the caller's ID token.
class BillingEndpoints {
public:
    BillingEndpoints(Database& db, SessionTokens& tokens, AnchoringServices& anchoring);
    void registerRoutes(httplib::Server& server);

private:
    void info(const httplib::Request& req, httplib::Response& res);

    Database& m_db;
    SessionTokens& m_tokens;
    AnchoringServices& m_anchoring;
};

} // namespace quorvantis::backend
