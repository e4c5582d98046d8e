/*
 * Trades a debug or custom token for a signed app token whose audience is the project, and logs
 * for each recorded request whether such a token came along and held up. exchange() and
 * validToken() build the same "projects/" audience, so the two must change together. Custom tokens
 * carry an audience of their own, which keeps them apart from the app tokens they are traded for.
 * Logging refuses nothing: record() writes a row and returns.
 */
#include "app_check/app_check_service.h"

#include "core/http_exchange.h"

namespace quorvantis::backend {

namespace {

constexpr char kCustomAudience[] = "app-check-custom";
constexpr std::size_t kMaxDebugTokenLength = 128;

} // namespace

AppCheckService::AppCheckService(Database& db, const TokenSigner& signer, std::string projectId)
    : m_db(db)
    , m_signer(signer)
    , m_projectId(std::move(projectId)) {
    m_db.execute("CREATE TABLE IF NOT EXISTS app_check_requests (id INTEGER PRIMARY KEY, path TEXT NOT NULL, "
                 "present INTEGER NOT NULL, valid INTEGER NOT NULL)");
}

void AppCheckService::registerRoutes(httplib::Server& server) {
    // Both routes share one handler and differ in the flag that picks the check. The second
    // capture group is the app id that exchange() reads.
    server.Post(R"(/firebaseappcheck\.googleapis\.com/v1/projects/([^/]+)/apps/([^/]+):exchangeDebugToken)",
                [this](const httplib::Request& req, httplib::Response& res) { exchange(req, res, true); });
    server.Post(R"(/firebaseappcheck\.googleapis\.com/v1/projects/([^/]+)/apps/([^/]+):exchangeCustomToken)",
                [this](const httplib::Request& req, httplib::Response& res) { exchange(req, res, false); });
}

bool AppCheckService::validToken(const std::string& token) const {
    return m_signer.verify(token, "projects/" + m_projectId).has_value();
}

void AppCheckService::record(const httplib::Request& req) {
    // Clients send an empty value when they have no token; that counts as absent.
    const std::string token = req.get_header_value("X-Firebase-AppCheck");
    if (token.empty()) {
        m_db.execute("INSERT INTO app_check_requests (path, present, valid) VALUES (?, 0, 0)", {req.path});
        return;
    }
    const bool valid = validToken(token);
    // A token that fails the check is stored as present 1 and valid 0, which tells it apart from a
    // missing one.
    m_db.execute("INSERT INTO app_check_requests (path, present, valid) VALUES (?, 1, ?)",
                 {req.path, std::int64_t{valid ? 1 : 0}});
}

nlohmann::json AppCheckService::recorded() const {
    auto list = nlohmann::json::array();
    for (const auto& row : m_db.query("SELECT path, present, valid FROM app_check_requests ORDER BY id")) {
        list.push_back({{"path", Database::text(row[0])},
                        {"present", Database::integer(row[1]) != 0},
                        {"valid", Database::integer(row[2]) != 0}});
    }
    return list;
}

std::string AppCheckService::customToken(const std::string& appId) const {
    // The audience and the appId claim are the two things exchange() compares. The token lives 300
    // seconds, long enough to be traded at once for one that lives kTokenLifetime.
    return m_signer.sign({{"aud", kCustomAudience}, {"appId", appId}}, 300);
}

void AppCheckService::exchange(const httplib::Request& req, httplib::Response& res, bool debug) {
    const auto body = http::objectBody(req);
    if (!body) {
        http::replyServiceError(res, 400, "INVALID_JSON_PAYLOAD");
        return;
    }
    const std::string appId = req.matches[2];
    if (debug) {
        const std::string token = http::textField(*body, "debugToken");
        if (token.empty() || token.size() > kMaxDebugTokenLength) {
            http::replyServiceError(res, 403, "App attestation failed.");
            return;
        }
    } else {
        const auto claims = m_signer.verify(http::textField(*body, "customToken"), kCustomAudience);
        // A missing appId claim reads as empty and cannot match, because the route needs at least
        // one character for the app id.
        if (!claims || claims->value("appId", "") != appId) {
            http::replyServiceError(res, 403, "App attestation failed.");
            return;
        }
    }
    const std::string token = m_signer.sign(
        {{"aud", "projects/" + m_projectId}, {"sub", appId}, {"iss", "quorvantis-backend/app-check"}},
        kTokenLifetime);
    // The lifetime goes out as text with a unit, "3600s", and must be the same value the token was
    // signed with.
    http::replyJson(res, 200, {{"token", token}, {"ttl", std::to_string(kTokenLifetime) + "s"}});
}

} // namespace quorvantis::backend
