/*
 * Serves the ledger store over HTTP, read only. The info route reports the block height with
 * values derived from it, and both transaction routes share one handler, which checks the id's
 * form, then looks for a raw reply, then for a stored document.
 */
#include "anchoring/ledger_gateway.h"

#include "core/http_exchange.h"

#include <nlohmann/json.hpp>

namespace quorvantis::backend {

LedgerGateway::LedgerGateway(LedgerStore& ledger)
    : m_ledger(ledger) {}

void LedgerGateway::registerRoutes(httplib::Server& server) {
    const std::string base = kBasePath;
    // "/info" first: the catch-all transaction route below would take it otherwise.
    server.Get(base + "/info", [this](const httplib::Request&, httplib::Response& res) { info(res); });
    const auto transaction = [this](const httplib::Request& req, httplib::Response& res) {
        this->transaction(req, res);
    };
    // Both patterns capture the id as group 1, which the shared handler reads. They also match an
    // empty id, which then fails the form check and gets a 400.
    server.Get(base + R"(/raw/([^/]*))", transaction);
    server.Get(base + R"(/([^/]*))", transaction);
}

void LedgerGateway::info(httplib::Response& res) const {
    const std::int64_t height = m_ledger.height();
    // The ordered type keeps the members in the order written here. Heights count from 0, so at
    // height 7 there are 8 blocks.
    nlohmann::ordered_json body = {{"network", "quorvantis.local"},
                                   {"version", 5},
                                   {"release", 1},
                                   {"height", height},
                                   {"current", LedgerStore::blockHash(height)},
                                   {"blocks", height + 1},
                                   {"peers", 0},
                                   {"queue_length", 0},
                                   {"node_state_latency", 0}};
    res.status = 200;
    res.set_content(body.dump(), "application/json; charset=utf-8");
}

void LedgerGateway::transaction(const httplib::Request& req, httplib::Response& res) const {
    const std::string txid = req.matches[1];
    if (!LedgerStore::isTxid(txid)) {
        http::replyApiError(res, 400, "Invalid transaction id.");
        return;
    }
    // Looked up first, so a raw reply hides a document stored under the same id.
    if (auto raw = m_ledger.rawDocument(txid)) {
        http::replyBody(res, 200, std::move(raw->body), raw->contentType);
        return;
    }
    auto document = m_ledger.document(txid);
    if (!document) {
        http::replyApiError(res, 404, "Not Found");
        return;
    }
    http::replyBody(res, 200, std::move(*document), "application/json; charset=utf-8");
}

} // namespace quorvantis::backend
