/*
 * Keeps a table of configuration values and serves them over HTTP to installations that registered
 * first. A client posts an installation id, receives a signed token carrying that id, and presents
 * both in a fetch; the token is checked by signature, so no installation is stored here. setValues
 * changes the table and raises the version that fetch reports next to the entries. Both hold the
 * database mutex throughout, so a reply never pairs half of an update with a version.
 */
#include "remote_config/remote_config_service.h"

#include "core/http_exchange.h"

namespace quorvantis::backend {

namespace {

constexpr char kInstallationAudience[] = "firebaseinstallations";
constexpr std::int64_t kInstallationTokenLifetime = 7 * 24 * 3600;

// Strings are stored without JSON quotes, anything else as its JSON text: "on" stays on, 5 becomes
// 5 and true becomes true.
std::string valueText(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

} // namespace

RemoteConfigService::RemoteConfigService(Database& db, const TokenSigner& signer)
    : m_db(db)
    , m_signer(signer) {
    m_db.execute(
        "CREATE TABLE IF NOT EXISTS remote_config_values (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    m_db.execute("CREATE TABLE IF NOT EXISTS remote_config_template (id INTEGER PRIMARY KEY CHECK (id = 1), "
                 "version INTEGER NOT NULL)");
    // IGNORE keeps the version already reached when the service restarts. The row must exist,
    // since fetch reads the first result without testing for an empty one.
    m_db.execute("INSERT OR IGNORE INTO remote_config_template (id, version) VALUES (1, 0)");
}

void RemoteConfigService::registerRoutes(httplib::Server& server) {
    server.Post(
        R"(/firebaseinstallations\.googleapis\.com/v1/projects/([^/]+)/installations)",
        [this](const httplib::Request& req, httplib::Response& res) { registerInstallation(req, res); });
    // The namespace group excludes the colon, so it ends before the ":fetch" suffix.
    server.Post(R"(/firebaseremoteconfig\.googleapis\.com/v1/projects/([^/]+)/namespaces/([^/:]+):fetch)",
                [this](const httplib::Request& req, httplib::Response& res) { fetch(req, res); });
}

void RemoteConfigService::setValues(const nlohmann::json& values) {
    std::lock_guard lock(m_db.mutex());
    for (const auto& [key, value] : values.items()) {
        if (value.is_null()) {
            m_db.execute("DELETE FROM remote_config_values WHERE key = ?", {key});
        } else {
            m_db.execute("INSERT INTO remote_config_values (key, value) VALUES (?, ?) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         {key, valueText(value)});
        }
    }
    // Raised once per call, not per key: three changed keys move version 4 to 5, and so does an
    // empty object.
    m_db.execute("UPDATE remote_config_template SET version = version + 1 WHERE id = 1");
}

void RemoteConfigService::registerInstallation(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    // A missing body yields an empty id, so one test below covers both cases, and past it body can
    // be dereferenced.
    const std::string fid = body ? http::textField(*body, "fid") : std::string();
    if (fid.empty() || fid.size() > 64) {
        http::replyServiceError(res, 400, "Invalid installation id.");
        return;
    }
    const std::string project = req.matches[1];
    const std::string token = m_signer.sign(
        {{"aud", kInstallationAudience}, {"fid", fid}, {"appId", http::textField(*body, "appId")}},
        kInstallationTokenLifetime);
    // expiresIn is a text with a unit: 7 * 24 * 3600 gives "604800s".
    http::replyJson(
        res, 200,
        {{"name", "projects/" + project + "/installations/" + fid},
         {"fid", fid},
         {"refreshToken", TokenSigner::randomHex(16)},
         {"authToken", {{"token", token}, {"expiresIn", std::to_string(kInstallationTokenLifetime) + "s"}}}});
}

void RemoteConfigService::fetch(const httplib::Request& req, httplib::Response& res) {
    const auto body = http::objectBody(req);
    if (!body) {
        http::replyServiceError(res, 400, "INVALID_JSON_PAYLOAD");
        return;
    }
    const auto claims = m_signer.verify(http::textField(*body, "appInstanceIdToken"), kInstallationAudience);
    // The token has to belong to the instance that asks: a valid token for one installation id is
    // refused with another appInstanceId.
    if (!claims || claims->value("fid", "") != http::textField(*body, "appInstanceId")) {
        http::replyServiceError(res, 403, "Firebase Installations token is invalid.");
        return;
    }
    std::lock_guard lock(m_db.mutex());
    nlohmann::json entries = nlohmann::json::object();
    for (const auto& row : m_db.query("SELECT key, value FROM remote_config_values ORDER BY key")) {
        entries[Database::text(row[0])] = Database::text(row[1]);
    }
    const auto version = m_db.query("SELECT version FROM remote_config_template WHERE id = 1");
    const std::string templateVersion = std::to_string(Database::integer(version.front()[0]));
    // With no values the reply leaves out "entries" and says so in its state, but still carries
    // the version.
    if (entries.empty()) {
        http::replyJson(res, 200, {{"state", "EMPTY_CONFIG"}, {"templateVersion", templateVersion}});
        return;
    }
    http::replyJson(res, 200,
                    {{"entries", entries}, {"state", "UPDATE"}, {"templateVersion", templateVersion}});
}

} // namespace quorvantis::backend
