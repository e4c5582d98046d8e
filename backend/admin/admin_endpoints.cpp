/*
 * Checks the administrator's codes over HTTP and keeps the state in two tables with one row per
 * account: the failures with the end of the lock, and the hashed backup code with its times. Both
 * public handlers first pass through administrator, then hold m_attemptMutex while they read and
 * write that state. m_configMutex is held only to copy or replace the configuration, so no hashing
 * runs under it. The control route replaces the configuration while the server runs.
 */
#include "admin/admin_endpoints.h"

#include "auth/password_hasher.h"
#include "core/http_exchange.h"

#include <algorithm>
#include <openssl/rand.h>
#include <stdexcept>

namespace quorvantis::backend {

namespace {

void replyWait(httplib::Response& res, const char* code, std::int64_t seconds) {
    res.set_header("Retry-After", std::to_string(seconds));
    http::replyJson(res, 429, {{"code", code}, {"retryAfterSeconds", seconds}});
}

// How long the failures-th failure in a row locks the account: none before the fifth, then 15 minutes,
// doubled by each further failure up to a day.
std::int64_t lockSeconds(int failures) {
    if (failures < AdminEndpoints::kAttemptsBeforeLock) {
        return 0;
    }
    // The cap keeps the shift within 64 bits however long the row of failures grows. The sixth
    // failure gives 900 << 1 = 1800 seconds; the twelfth gives 900 << 7 = 115200, which the next
    // line cuts to 86400.
    const int doublings = std::min(failures - AdminEndpoints::kAttemptsBeforeLock, 16);
    return std::min(AdminEndpoints::kFirstLockSeconds << doublings, AdminEndpoints::kLongestLockSeconds);
}

} // namespace

AdminEndpoints::AdminEndpoints(Database& db, const BackendClock& clock, SessionTokens& tokens,
                               UserStore& users, Outbox& outbox, AdminConfig config)
    : m_db(db)
    , m_clock(clock)
    , m_tokens(tokens)
    , m_users(users)
    , m_outbox(outbox)
    , m_config(std::move(config)) {
    m_db.execute(
        "CREATE TABLE IF NOT EXISTS admin_attempts (uid TEXT PRIMARY KEY, failures INTEGER NOT NULL, "
        "locked_until INTEGER NOT NULL)");
    m_db.execute("CREATE TABLE IF NOT EXISTS admin_backup_codes (uid TEXT PRIMARY KEY, form TEXT NOT NULL, "
                 "expires_at INTEGER NOT NULL, sent_at INTEGER NOT NULL)");
}

void AdminEndpoints::registerRoutes(httplib::Server& server) {
    server.Post("/admin/verify",
                [this](const httplib::Request& req, httplib::Response& res) { verify(req, res); });
    server.Post("/admin/backup-code",
                [this](const httplib::Request& req, httplib::Response& res) { sendBackupCode(req, res); });
}

void AdminEndpoints::registerControlRoutes(httplib::Server& server) {
    server.Put("/control/admin", [this](const httplib::Request& req, httplib::Response& res) {
        // The current address serves as the default, so a body without "administratorEmail" keeps
        // it. The codes have no such default: a body without "verificationCodes" leaves the list
        // empty. The lock ends with the inner block because setConfig takes the same mutex, which
        // is not recursive.
        std::string email;
        {
            std::lock_guard lock(m_configMutex);
            email = m_config.administratorEmail;
        }
        const auto body = http::objectBody(req);
        const auto config = body ? AdminConfig::fromJson(*body, email) : std::nullopt;
        if (!config) {
            http::replyApiError(res, 400, "Configuration invalide.");
            return;
        }
        setConfig(*config);
        http::replyJson(res, 200, nlohmann::json::object());
    });
}

void AdminEndpoints::setConfig(AdminConfig config) {
    std::lock_guard lock(m_configMutex);
    m_config = std::move(config);
}

std::optional<UserRecord> AdminEndpoints::administrator(const httplib::Request& req, httplib::Response& res) {
    const auto claims = m_tokens.verifyIdToken(http::bearerToken(req));
    if (!claims) {
        http::replyApiError(res, 401, "Non authentifié.");
        return std::nullopt;
    }
    std::string email;
    {
        std::lock_guard lock(m_configMutex);
        email = m_config.administratorEmail;
    }
    // Only the uid comes from the token; the address and its verified flag are those of the user
    // store at this request.
    const std::optional<UserRecord> user = m_users.byUid(claims->uid);
    // The configured address exactly, and proved: an unverified account could have claimed it.
    if (!user || !user->emailVerified || email.empty() || user->email != email) {
        http::replyJson(res, 403, {{"code", "not_administrator"}});
        return std::nullopt;
    }
    return user;
}

// Must run under m_attemptMutex, as verify calls it: reading the backup code and using it up are
// two statements, and two attempts between them could both succeed with one code.
bool AdminEndpoints::matches(const std::string& uid, const std::string& code) {
    std::vector<std::string> forms;
    {
        std::lock_guard lock(m_configMutex);
        forms = m_config.verificationCodes;
    }
    bool matched = false;
    for (const std::string& form : forms) {
        // The call stands left of ||, so an earlier match does not skip the hashing of the
        // remaining forms.
        matched = PasswordHasher::matches(code, form) || matched;
    }
    // A code is dead from the very second of expires_at, and a used one, set to 0, no longer comes
    // up here.
    const auto backup = m_db.query("SELECT form FROM admin_backup_codes WHERE uid = ? AND expires_at > ?",
                                   {uid, m_clock.now()});
    const bool backupMatched =
        !backup.empty() && PasswordHasher::matches(code, Database::text(backup.front()[0]));
    if (backupMatched) {
        // Used up; its time of issue stays, which still holds the next one back for the minute.
        m_db.execute("UPDATE admin_backup_codes SET expires_at = 0 WHERE uid = ?", {uid});
    }
    return matched || backupMatched;
}

// Stores the new total, not an increment, so the caller passes the count it read plus one. A fifth
// failure at time 1000 writes locked_until 1900; earlier ones write 0, which verify takes as no
// lock.
void AdminEndpoints::recordFailure(const std::string& uid, int failures) {
    const std::int64_t lock = lockSeconds(failures);
    m_db.execute(
        "INSERT INTO admin_attempts (uid, failures, locked_until) VALUES (?, ?, ?) "
        "ON CONFLICT(uid) DO UPDATE SET failures = excluded.failures, locked_until = excluded.locked_until",
        {uid, std::int64_t(failures), lock > 0 ? m_clock.now() + lock : std::int64_t(0)});
}

void AdminEndpoints::verify(const httplib::Request& req, httplib::Response& res) {
    const auto user = administrator(req, res);
    if (!user) {
        return;
    }
    const auto body = http::objectBody(req);
    if (!body || !body->contains("code") || !(*body)["code"].is_string()) {
        http::replyApiError(res, 400, "Requête invalide.");
        return;
    }
    // One attempt at a time: two at once must not both get past the count.
    std::lock_guard attempt(m_attemptMutex);
    const auto state =
        m_db.query("SELECT failures, locked_until FROM admin_attempts WHERE uid = ?", {user->uid});
    const int failures = state.empty() ? 0 : int(Database::integer(state.front()[0]));
    const std::int64_t lockedUntil = state.empty() ? 0 : Database::integer(state.front()[1]);
    const std::int64_t now = m_clock.now();
    // Tested before the code is compared, so during a lock even a right code is refused, no backup
    // code is used up and the count stays as it is. The end of a lock does not clear the count
    // either: the next wrong code is the sixth and locks for 30 minutes.
    if (lockedUntil > now) {
        replyWait(res, "too_many_attempts", lockedUntil - now);
        return;
    }
    if (matches(user->uid, (*body)["code"].get<std::string>())) {
        // Success alone clears the row, so the next wrong code counts as the first again.
        m_db.execute("DELETE FROM admin_attempts WHERE uid = ?", {user->uid});
        http::replyJson(res, 200, {{"verified", true}});
        return;
    }
    recordFailure(user->uid, failures + 1);
    // With 3 failures stored, this is the fourth and 5 - 3 - 1 = 1 attempt is left. The fifth
    // still gets this 401, with 0 left; the 429 begins with the attempt after it. From the sixth
    // on, max keeps the number from going negative.
    http::replyJson(
        res, 401,
        {{"code", "code_rejected"}, {"attemptsLeft", std::max(0, kAttemptsBeforeLock - failures - 1)}});
}

std::string AdminEndpoints::randomDigits(int count) {
    std::string digits;
    while (int(digits.size()) < count) {
        unsigned char byte = 0;
        // A failing generator ends the request with an exception, so no code is ever built from
        // the zero byte set above.
        if (RAND_bytes(&byte, 1) != 1) {
            throw std::runtime_error("no random bytes");
        }
        // 250 is the largest multiple of 10 a byte holds: above it, a digit would come up more often.
        if (byte < 250) {
            digits += char('0' + byte % 10);
        }
    }
    return digits;
}

void AdminEndpoints::sendBackupCode(const httplib::Request& req, httplib::Response& res) {
    const auto user = administrator(req, res);
    if (!user) {
        return;
    }
    // The same mutex as in verify: a code cannot be replaced in the middle of an attempt, and two
    // requests at once cannot both pass the interval check.
    std::lock_guard attempt(m_attemptMutex);
    const std::int64_t now = m_clock.now();
    const auto last = m_db.query("SELECT sent_at FROM admin_backup_codes WHERE uid = ?", {user->uid});
    // A code sent 20 seconds ago gives a wait of 60 - 20 = 40 seconds. Using a code up does not
    // shorten this, since sent_at is left alone.
    if (!last.empty() && now - Database::integer(last.front()[0]) < kBackupCodeInterval) {
        replyWait(res, "too_soon", kBackupCodeInterval - (now - Database::integer(last.front()[0])));
        return;
    }
    const std::string code = randomDigits(kBackupCodeDigits);
    // The uid is the key, so a new code overwrites the previous one, which stops working even if
    // its time had not run out. Only the hash is stored; the digits themselves go out in the
    // message below. The failures are not touched, so a new code does not lift a lock.
    m_db.execute("INSERT INTO admin_backup_codes (uid, form, expires_at, sent_at) VALUES (?, ?, ?, ?) "
                 "ON CONFLICT(uid) DO UPDATE SET form = excluded.form, expires_at = excluded.expires_at, "
                 "sent_at = excluded.sent_at",
                 {user->uid, PasswordHasher::hash(code), now + kBackupCodeLifetime, now});
    m_outbox.send(Outbox::Channel::email, user->email,
                  {{"requestType", "ADMIN_BACKUP_CODE"}, {"code", code}});
    http::replyJson(res, 200, {{"sent", true}});
}

} // namespace quorvantis::backend
