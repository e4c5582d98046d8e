/*
 * Keeps accounts and their phone factors in two SQL tables and turns rows into UserRecord and
 * SecondFactor values. The constructor brings the tables to their current shape before another
 * method can run. Lookups by uid or e-mail end in one(), and the methods that must first see
 * whether a uid or address is free hold the database's mutex over both the lookup and the write.
 * Addresses are lower-cased before they are stored or compared, so letter case does not tell
 * accounts apart.
 */
#include "auth/user_store.h"

#include "auth/password_hasher.h"
#include "core/token_signer.h"

#include <algorithm>
#include <cctype>

namespace quorvantis::backend {

namespace {

std::string normalisedEmail(const std::string& email) {
    std::string lower = email;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// An account made by a custom-token sign-in has no e-mail (NULL, so any number of them fit UNIQUE) and no
// password (an empty hash, which no password matches).
constexpr char kUsersColumns[] =
    "(uid TEXT PRIMARY KEY, email TEXT UNIQUE, password_hash TEXT NOT NULL, "
    "email_verified INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, valid_since INTEGER NOT NULL, "
    "display_name TEXT NOT NULL DEFAULT '', disabled INTEGER NOT NULL DEFAULT 0)";

} // namespace

UserStore::UserStore(Database& db, const BackendClock& clock)
    : m_db(db)
    , m_clock(clock) {
    m_db.execute(std::string("CREATE TABLE IF NOT EXISTS users ") + kUsersColumns);
    // CREATE TABLE IF NOT EXISTS leaves an older users table as it is, so the upgrade has to look
    // at it separately. A table just created has the newest columns and passes straight through.
    upgradeUsersTable();
    m_db.execute("CREATE TABLE IF NOT EXISTS second_factors (enrollment_id TEXT PRIMARY KEY, "
                 "uid TEXT NOT NULL REFERENCES users(uid) ON DELETE CASCADE, phone TEXT NOT NULL, "
                 "display_name TEXT NOT NULL, enrolled_at INTEGER NOT NULL)");
}

// A data folder from before accounts could lack an e-mail: its table is rebuilt with today's columns,
// without letting the removal of the old table cascade into the factors and tokens that point at it.
void UserStore::upgradeUsersTable() {
    // The disabled column marks the current layout: a table that has it is not rebuilt.
    if (m_db.hasColumn("users", "disabled")) {
        return;
    }
    std::lock_guard lock(m_db.mutex());
    m_db.execute("PRAGMA foreign_keys = OFF");
    m_db.execute("BEGIN IMMEDIATE");
    try {
        m_db.execute(std::string("CREATE TABLE users_upgraded ") + kUsersColumns);
        // display_name and disabled are left out of the list and take their defaults, so a
        // carried-over account has an empty name and stays enabled.
        m_db.execute("INSERT INTO users_upgraded (uid, email, password_hash, email_verified, created_at, "
                     "valid_since) SELECT uid, email, password_hash, email_verified, created_at, valid_since "
                     "FROM users");
        m_db.execute("DROP TABLE users");
        // second_factors names its parent table as users, so its references resolve again once the
        // new table has that name.
        m_db.execute("ALTER TABLE users_upgraded RENAME TO users");
        m_db.execute("COMMIT");
    } catch (const DatabaseError&) {
        // The rollback brings back the old table, and enforcement is switched on again before the
        // error leaves the constructor.
        m_db.execute("ROLLBACK");
        m_db.execute("PRAGMA foreign_keys = ON");
        throw;
    }
    m_db.execute("PRAGMA foreign_keys = ON");
}

std::optional<UserRecord> UserStore::create(const std::string& email, const std::string& password) {
    // Held until the return, so two calls with the same address cannot both find it free and then
    // both insert.
    std::lock_guard lock(m_db.mutex());
    if (byEmail(email)) {
        return std::nullopt;
    }
    // The record is filled first and the row written from it, so the caller gets the stored uid,
    // address and time without reading them back. The zeros and empty name match the row's values.
    UserRecord user{TokenSigner::randomHex(14), normalisedEmail(email), false, m_clock.now(), 0, {}, false};
    m_db.execute("INSERT INTO users (uid, email, password_hash, email_verified, created_at, valid_since) "
                 "VALUES (?, ?, ?, 0, ?, 0)",
                 {user.uid, user.email, PasswordHasher::hash(password), user.createdAt});
    return user;
}

std::optional<UserRecord> UserStore::createWithUid(const std::string& uid) {
    std::lock_guard lock(m_db.mutex());
    if (byUid(uid)) {
        return std::nullopt;
    }
    m_db.execute("INSERT INTO users (uid, email, password_hash, email_verified, created_at, valid_since) "
                 "VALUES (?, NULL, '', 0, ?, 0)",
                 {uid, m_clock.now()});
    // Reads the row back, so the NULL e-mail goes through the same conversion as in a later
    // lookup.
    return byUid(uid);
}

// where is one of this file's column names, never request data; the value is bound.
std::optional<UserRecord> UserStore::one(const std::string& where, const std::string& value) const {
    // A column name cannot be bound as a parameter, which is why it is joined into the text. Both
    // columns used are unique, so at most one row matches.
    const auto rows = m_db.query(
        "SELECT uid, email, email_verified, created_at, valid_since, display_name, disabled FROM users "
        "WHERE " +
            where + " = ?",
        {value});
    if (rows.empty()) {
        return std::nullopt;
    }
    const auto& r = rows.front();
    // The indexes follow the SELECT list and the values follow UserRecord's field order; a change
    // to one of the three needs the others changed too.
    return UserRecord{Database::text(r[0]),        Database::text(r[1]),    Database::integer(r[2]) != 0,
                      Database::integer(r[3]),     Database::integer(r[4]), Database::text(r[5]),
                      Database::integer(r[6]) != 0};
}

std::optional<UserRecord> UserStore::byUid(const std::string& uid) const {
    return one("uid", uid);
}

std::optional<UserRecord> UserStore::byEmail(const std::string& email) const {
    return one("email", normalisedEmail(email));
}

// The result covers only the address and the password. Whether the account is disabled has to be
// read from its record.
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
    // The new hash and the new valid_since go in one statement, so neither is stored without the
    // other.
    m_db.execute("UPDATE users SET password_hash = ?, valid_since = ? WHERE uid = ?",
                 {PasswordHasher::hash(password), m_clock.now(), uid});
}

void UserStore::setEmailVerified(const std::string& uid, bool verified) {
    m_db.execute("UPDATE users SET email_verified = ? WHERE uid = ?", {std::int64_t{verified ? 1 : 0}, uid});
}

void UserStore::setDisplayName(const std::string& uid, const std::string& displayName) {
    m_db.execute("UPDATE users SET display_name = ? WHERE uid = ?", {displayName, uid});
}

void UserStore::setDisabled(const std::string& uid, bool disabled) {
    m_db.execute("UPDATE users SET disabled = ? WHERE uid = ?", {std::int64_t{disabled ? 1 : 0}, uid});
}

bool UserStore::setEmail(const std::string& uid, const std::string& email) {
    std::lock_guard lock(m_db.mutex());
    const auto other = byEmail(email);
    // Finding the account itself is no conflict, so a user may set the same address again or
    // change only its letter case. The verified flag is cleared in that case as well.
    if (other && other->uid != uid) {
        return false;
    }
    m_db.execute("UPDATE users SET email = ?, email_verified = 0 WHERE uid = ?",
                 {normalisedEmail(email), uid});
    return true;
}

void UserStore::remove(const std::string& uid) {
    // The account's second_factors rows go with it through ON DELETE CASCADE, which SQLite applies
    // only while foreign_keys is on.
    m_db.execute("DELETE FROM users WHERE uid = ?", {uid});
}

std::vector<SecondFactor> UserStore::factors(const std::string& uid) const {
    std::vector<SecondFactor> list;
    // The id breaks ties between factors enrolled at the same time, so the order stays the same
    // from call to call.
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
    // The random id is the key, not the phone number, so one number enrolled twice gives two
    // factors.
    SecondFactor factor{TokenSigner::randomHex(12), phoneNumber, displayName, m_clock.now()};
    m_db.execute("INSERT INTO second_factors (enrollment_id, uid, phone, display_name, enrolled_at) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {factor.enrollmentId, uid, factor.phoneNumber, factor.displayName, factor.enrolledAt});
    return factor;
}

} // namespace quorvantis::backend
