#pragma once

#include "anchoring/anchoring_services.h"
#include "billing/billing_services.h"

#include <httplib.h>

namespace quorvantis::backend {

// The control interface's part for anchoring: the timestamp authority slow or failing, anchorings refused,
// slowed or losing their reply, the assurance values of the replies, damaged vault downloads, the ledger's
// height, raw transaction documents, users' credits, storage, plan and subscription, and the authority's
// root.
class AnchoringControl {
public:
    AnchoringControl(AnchoringServices& anchoring, BillingServices& billing);
    void registerRoutes(httplib::Server& server);

private:
    void setAuthority(const httplib::Request& req, httplib::Response& res);
    void setAnchoring(const httplib::Request& req, httplib::Response& res);
    void corruptVault(const httplib::Request& req, httplib::Response& res);
    void advanceLedger(const httplib::Request& req, httplib::Response& res);
    void putLedgerTransaction(const httplib::Request& req, httplib::Response& res);
    void setCredits(const httplib::Request& req, httplib::Response& res);
    void setBilling(const httplib::Request& req, httplib::Response& res);

    AnchoringServices& m_anchoring;
    BillingServices& m_billing;
};

} // namespace quorvantis::backend
