#pragma once

#include "admin/admin_config.h"
#include "auth/session_tokens.h"
#include "auth/user_store.h"
#include "core/backend_clock.h"
#include "core/database.h"
#include "core/outbox.h"

#include <httplib.h>
#include <mutex>
#include <optional>
#include <string>

namespace quorvantis::backend {

// The administrator's re-verification: "/admin/verify" compares a code with the configured codes and the
// live backup code, "/admin/backup-code" mails a new backup code. Only the signed-in account whose
// verified address is the configured one may call them. Failed attempts lock the account for a while,
// longer each time; the counts live in the database, on the backend's clock.
class AdminEndpoints {
public:
    static constexpr int kAttemptsBeforeLock = 5;
    static constexpr std::int64_t kFirstLockSeconds = 15 * 60;
    static constexpr std::int64_t kLongestLockSeconds = 24 * 3600;
    static constexpr std::int64_t kBackupCodeLifetime = 15 * 60;
    static constexpr std::int64_t kBackupCodeInterval = 60;
    static constexpr int kBackupCodeDigits = 8;

    AdminEndpoints(Database& db, const BackendClock& clock, SessionTokens& tokens, UserStore& users,
                   Outbox& outbox, AdminConfig config);

    void registerRoutes(httplib::Server& server);
    // "PUT /control/admin": the codes' forms and the address, as the configuration file gives them.
    void registerControlRoutes(httplib::Server& server);
    void setConfig(AdminConfig config);

private:
    // The administrator's uid and address; otherwise the reply (401 or 403) has been written.
    std::optional<UserRecord> administrator(const httplib::Request& req, httplib::Response& res);
    void verify(const httplib::Request& req, httplib::Response& res);
    void sendBackupCode(const httplib::Request& req, httplib::Response& res);
    // Every form and the live backup code are compared, whatever matched before; a matching backup code
    // is used up.
    bool matches(const std::string& uid, const std::string& code);
    void recordFailure(const std::string& uid, int failures);
    static std::string randomDigits(int count);

    Database& m_db;
    const BackendClock& m_clock;
    SessionTokens& m_tokens;
    UserStore& m_users;
    Outbox& m_outbox;
    std::mutex m_configMutex;
    // Held through an attempt or a backup code's issue, whose hashing must not hold up the database.
    std::mutex m_attemptMutex;
    AdminConfig m_config;
};

} // namespace quorvantis::backend
