#include "auth/user_store.h"

#include "auth/password_hasher.h"
#include "core/token_signer.h"

#include <algorithm>
#include <cctype>

namespace quorvantis::backend {

namespace {

std::string normalisedEmail(const std::string& email) {
    std::string lower = email;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

UserStore::UserStore(Database& db, const BackendClock& clock)
    : m_db(db)
    , m_clock(clock) {
    m_db.execute("CREATE TABLE IF NOT EXISTS users (uid TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, "
                 "password_hash TEXT NOT NULL, email_verified INTEGER NOT NULL DEFAULT 0, "
                 "created_at INTEGER NOT NULL, valid_since INTEGER NOT NULL)");
    m_db.execute("CREATE TABLE IF NOT EXISTS second_factors (enrollment_id TEXT PRIMARY KEY, "
                 "uid TEXT NOT NULL REFERENCES users(uid) ON DELETE CASCADE, phone TEXT NOT NULL, "
                 "display_name TEXT NOT NULL, enrolled_at INTEGER NOT NULL)");
}

std::optional<UserRecord> UserStore::create(const std::string& email, const std::string& password) {
    std::lock_guard lock(m_db.mutex());
    if (byEmail(email)) {
        return std::nullopt;
    }
    UserRecord user{TokenSigner::randomHex(14), normalisedEmail(email), false, m_clock.now(), 0};
    m_db.execute("INSERT INTO users (uid, email, password_hash, email_verified, created_at, valid_since) "
                 "VALUES (?, ?, ?, 0, ?, 0)",
                 {user.uid, user.email, PasswordHasher::hash(password), user.createdAt});
    return user;
}

std::optional<UserRecord> UserStore::one(const std::string& where, const std::string& value) const {
    const auto rows = m_db.query(
        "SELECT uid, email, email_verified, created_at, valid_since FROM users WHERE " + where + " = ?",
        {value});
    if (rows.empty()) {
        return std::nullopt;
    }
    const auto& r = rows.front();
    return UserRecord{Database::text(r[0]), Database::text(r[1]), Database::integer(r[2]) != 0,
                      Database::integer(r[3]), Database::integer(r[4])};
}

std::optional<UserRecord> UserStore::byUid(const std::string& uid) const {
    return one("uid", uid);
}

std::optional<UserRecord> UserStore::byEmail(const std::string& email) const {
    return one("email", normalisedEmail(email));
}

UserStore::PasswordCheck UserStore::checkPassword(const std::string& email,
                                                  const std::string& password) const {
    const auto rows = m_db.query("SELECT password_hash FROM users WHERE email = ?", {normalisedEmail(email)});
    if (rows.empty()) {
        return PasswordCheck::unknownEmail;
    }
    return PasswordHasher::matches(password, Database::text(rows.front()[0])) ? PasswordCheck::ok
                                                                              : PasswordCheck::wrongPassword;
}

void UserStore::setPassword(const std::string& uid, const std::string& password) {
    m_db.execute("UPDATE users SET password_hash = ?, valid_since = ? WHERE uid = ?",
                 {PasswordHasher::hash(password), m_clock.now(), uid});
}

void UserStore::setEmailVerified(const std::string& uid, bool verified) {
    m_db.execute("UPDATE users SET email_verified = ? WHERE uid = ?", {std::int64_t{verified ? 1 : 0}, uid});
}

bool UserStore::setEmail(const std::string& uid, const std::string& email) {
    std::lock_guard lock(m_db.mutex());
    const auto other = byEmail(email);
    if (other && other->uid != uid) {
        return false;
    }
    m_db.execute("UPDATE users SET email = ?, email_verified = 0 WHERE uid = ?",
                 {normalisedEmail(email), uid});
    return true;
}

void UserStore::remove(const std::string& uid) {
    m_db.execute("DELETE FROM users WHERE uid = ?", {uid});
}

std::vector<SecondFactor> UserStore::factors(const std::string& uid) const {
    std::vector<SecondFactor> list;
    for (const auto& r :
         m_db.query("SELECT enrollment_id, phone, display_name, enrolled_at FROM second_factors "
                    "WHERE uid = ? ORDER BY enrolled_at, enrollment_id",
                    {uid})) {
        list.push_back(
            {Database::text(r[0]), Database::text(r[1]), Database::text(r[2]), Database::integer(r[3])});
    }
    return list;
}

SecondFactor UserStore::addFactor(const std::string& uid, const std::string& phoneNumber,
                                  const std::string& displayName) {
    SecondFactor factor{TokenSigner::randomHex(12), phoneNumber, displayName, m_clock.now()};
    m_db.execute("INSERT INTO second_factors (enrollment_id, uid, phone, display_name, enrolled_at) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {factor.enrollmentId, uid, factor.phoneNumber, factor.displayName, factor.enrolledAt});
    return factor;
}

} // namespace quorvantis::backend
