#pragma once

#include "anchoring/ledger_store.h"

#include <httplib.h>

namespace quorvantis::backend {

// The public ledger gateway under a base path of its own, so clients configure it as a separate origin:
// "/info" (the current block), "/raw/" + txid and "/" + txid (a transaction's document as stored).
// It asks for no credentials, as a public gateway does not.
class LedgerGateway {
public:
    static constexpr char kBasePath[] = "/ledger";

    explicit LedgerGateway(LedgerStore& ledger);
    void registerRoutes(httplib::Server& server);

private:
    void info(httplib::Response& res) const;
    void transaction(const httplib::Request& req, httplib::Response& res) const;

    LedgerStore& m_ledger;
};

} // namespace quorvantis::backend
