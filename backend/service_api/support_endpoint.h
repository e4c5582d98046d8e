#pragma once

#include "auth/session_tokens.h"
#include "core/backend_clock.h"
#include "core/database.h"

#include <httplib.h>
#include <optional>
#include <string>

namespace quorvantis::backend {

// "/support/report": stores a signed-in user's bug report or feedback, a few per user and hour.
class SupportEndpoint {
public:
    static constexpr int kReportsPerHour = 5;
    static constexpr std::size_t kMaxMessageLength = 4000;
    static constexpr std::size_t kMinBugLength = 10;

    SupportEndpoint(Database& db, const BackendClock& clock, SessionTokens& tokens);
    void registerRoutes(httplib::Server& server);

private:
    void report(const httplib::Request& req, httplib::Response& res);
    // What is wrong with the body, or nothing when it is a valid report.
    static std::optional<std::string> problemWith(const nlohmann::json& body);

    Database& m_db;
    const BackendClock& m_clock;
    SessionTokens& m_tokens;
};

} // namespace quorvantis::backend
