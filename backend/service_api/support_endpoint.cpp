/*
 * Accepts bug reports and feedback from signed-in users and stores them as JSON text. A report
 * passes the token check, then the body check in problemWith, then the hourly limit, and the first
 * failure ends the request with nothing stored.
 */
#include "service_api/support_endpoint.h"

#include "core/http_exchange.h"

namespace quorvantis::backend {

namespace {

// For "  ab " first is 2 and the last match 3, giving a length of 3 - 2 + 1 = 2. The second search
// cannot fail once the first has found something.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// Characters, not bytes: every UTF-8 byte that does not continue a sequence starts one.
std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (const unsigned char c : text) {
        // "é" is C3 A9: C3 masks to C0 and counts, A9 masks to 80 and does not, so the result is
        // 1.
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace

SupportEndpoint::SupportEndpoint(Database& db, const BackendClock& clock, SessionTokens& tokens)
    : m_db(db)
    , m_clock(clock)
    , m_tokens(tokens) {
    m_db.execute("CREATE TABLE IF NOT EXISTS support_reports (id INTEGER PRIMARY KEY, uid TEXT NOT NULL, "
                 "body TEXT NOT NULL, received_at INTEGER NOT NULL)");
}

void SupportEndpoint::registerRoutes(httplib::Server& server) {
    server.Post("/support/report",
                [this](const httplib::Request& req, httplib::Response& res) { report(req, res); });
}

// Returns the name of the first bad field in the order tested, so a body with several faults
// reports one at a time.
std::optional<std::string> SupportEndpoint::problemWith(const nlohmann::json& body) {
    const std::string kind = http::textField(body, "kind");
    if (kind != "bug" && kind != "feedback") {
        return "kind";
    }
    if (!body.contains("message") || !body["message"].is_string()) {
        return "message";
    }
    // Measured after trimming, so padding cannot bring a bug report up to the minimum. Feedback
    // has no minimum: its message may be empty, but it must be present.
    const std::size_t length = characterCount(trimmed(body["message"].get<std::string>()));
    if (length > kMaxMessageLength || (kind == "bug" && length < kMinBugLength)) {
        return "message";
    }
    const auto rating = body.find("rating");
    if (kind == "feedback") {
        // The type test comes before the conversions: "4" and 4.5 are refused as non-integers, 0
        // and 6 by range.
        if (rating == body.end() || !rating->is_number_integer() || rating->get<int>() < 1 ||
            rating->get<int>() > 5) {
            return "rating";
        }
    } else if (rating != body.end() && !rating->is_null()) {
        // A bug report may omit the rating or send null, nothing else.
        return "rating";
    }
    for (const char* key : {"appVersion", "platform", "locale"}) {
        if (http::textField(body, key).empty()) {
            return key;
        }
    }
    return std::nullopt;
}

void SupportEndpoint::report(const httplib::Request& req, httplib::Response& res) {
    const auto claims = m_tokens.verifyIdToken(http::bearerToken(req));
    if (!claims) {
        http::replyApiError(res, 401, "Non authentifié.");
        return;
    }
    const auto body = http::objectBody(req);
    if (!body) {
        http::replyApiError(res, 400, "Requête invalide.");
        return;
    }
    if (const auto problem = problemWith(*body)) {
        http::replyApiError(res, 400, "Champ invalide : " + *problem);
        return;
    }
    // Held from the count to the insert; otherwise two parallel requests could both count four
    // reports and both be stored.
    std::lock_guard lock(m_db.mutex());
    const auto recent = m_db.query("SELECT COUNT(*) FROM support_reports WHERE uid = ? AND received_at > ?",
                                   {claims->uid, m_clock.now() - 3600});
    // A sliding window: with five reports stored in the last 3600 seconds the sixth gets 429.
    // Refused ones are not inserted and so do not prolong the wait.
    if (Database::integer(recent.front()[0]) >= kReportsPerHour) {
        http::replyApiError(res, 429, "Trop de signalements, réessayez plus tard.");
        return;
    }
    m_db.execute("INSERT INTO support_reports (uid, body, received_at) VALUES (?, ?, ?)",
                 {claims->uid, body->dump(), m_clock.now()});
    http::replyJson(res, 201, {{"received", true}});
}

} // namespace quorvantis::backend
