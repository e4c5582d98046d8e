#pragma once

#include "core/backend_clock.h"
#include "core/database.h"
#include "core/token_signer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <string>

namespace quorvantis::backend {

// The attestation token exchange. The stand-in hands out short-lived tokens and notes, per request, whether
// an "X-Firebase-AppCheck" header came and was valid; it never treats the header as authentication.
class AppCheckService {
public:
    static constexpr std::int64_t kTokenLifetime = 3600;

    AppCheckService(Database& db, const TokenSigner& signer, std::string projectId);
    void registerRoutes(httplib::Server& server);

    // Called for every request before routing.
    void record(const httplib::Request& req);
    // [{"path", "present", "valid"}], oldest first.
    nlohmann::json recorded() const;
    // A custom token that the exchange accepts, as the service's own backend would mint it.
    std::string customToken(const std::string& appId) const;

private:
    void exchange(const httplib::Request& req, httplib::Response& res, bool debug);
    bool validToken(const std::string& token) const;

    Database& m_db;
    const TokenSigner& m_signer;
    std::string m_projectId;
};

} // namespace quorvantis::backend
