#include "billing/billing_endpoints.h"

#include "core/http_exchange.h"

#include <nlohmann/json.hpp>

namespace quorvantis::backend {

BillingEndpoints::BillingEndpoints(Database& db, SessionTokens& tokens, AnchoringServices& anchoring)
    : m_db(db)
    , m_tokens(tokens)
    , m_anchoring(anchoring) {}

void BillingEndpoints::registerRoutes(httplib::Server& server) {
    server.Get("/billing/info",
               [this](const httplib::Request& req, httplib::Response& res) { info(req, res); });
}

void BillingEndpoints::info(const httplib::Request& req, httplib::Response& res) {
    const auto claims = m_tokens.verifyIdToken(http::bearerToken(req));
    if (!claims) {
        http::replyApiError(res, 401, "Non authentifié.");
        return;
    }
    const std::string& uid = claims->uid;
    nlohmann::ordered_json consumptions = nlohmann::ordered_json::array();
    nlohmann::ordered_json profile;
    {
        // One state for the balance, the storage and the list.
        std::lock_guard lock(m_db.mutex());
        for (const auto& consumption : m_anchoring.credits().consumptions(uid)) {
            const auto anchoring = m_anchoring.anchorings().find(uid, consumption.fingerprint);
            const bool fullArchive = anchoring && anchoring->fullArchive;
            consumptions.push_back({{"id", consumption.fingerprint},
                                    {"anchoringType", fullArchive ? "fullArchive" : "proofOnly"},
                                    {"cost", consumption.credits},
                                    {"timestamp", consumption.consumedAt * 1000}});
        }
        profile = {{"credits", m_anchoring.credits().balance(uid)},
                   {"storageUsedBytes", m_anchoring.quotas().usedBytes(uid)},
                   {"storageLimitBytes", m_anchoring.quotas().limitBytes(uid)},
                   {"plan", nullptr},
                   {"subscriptionId", nullptr},
                   {"cancelAtPeriodEnd", false}};
    }
    const nlohmann::ordered_json body = {{"profile", profile},
                                         {"consumptions", consumptions},
                                         {"purchases", nlohmann::ordered_json::array()},
                                         {"arweaveRate", 2.0}};
    res.status = 200;
    res.set_content(body.dump(), "application/json; charset=utf-8");
}

} // namespace quorvantis::backend
