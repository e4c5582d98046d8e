/*
 * Issues and checks the tokens of a session, with the refresh_tokens table as its own state and
 * the user store as the judge of whether a token still counts. Starting a session stores the hash
 * of a random refresh token together with the sign-in time and first factor, and refreshing copies
 * those two into a new ID token. ID tokens and custom tokens are not stored: they are checked by
 * the signer and by their claims. A user's validSince cuts off both refresh tokens and ID tokens
 * that are older.
 */
#include "auth/session_tokens.h"

#include <openssl/evp.h>

namespace quorvantis::backend {

namespace {

// Unsalted on purpose of lookup: the same token must give the same hash, since refresh() finds its
// row by it.
std::string sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0xf];
    }
    return hex;
}

constexpr std::int64_t kCustomTokenLifetime = 3600;

} // namespace

SessionTokens::SessionTokens(Database& db, const BackendClock& clock, const TokenSigner& signer,
                             UserStore& users, std::string projectId)
    : m_db(db)
    , m_clock(clock)
    , m_signer(signer)
    , m_users(users)
    , m_projectId(std::move(projectId)) {
    // IF NOT EXISTS leaves a table that is already there as it is, so a column added to this
    // statement also needs its own ALTER TABLE step below. The default there is required, because
    // existing rows must get a value for a NOT NULL column.
    m_db.execute("CREATE TABLE IF NOT EXISTS refresh_tokens (token_hash TEXT PRIMARY KEY, "
                 "uid TEXT NOT NULL REFERENCES users(uid) ON DELETE CASCADE, auth_time INTEGER NOT NULL, "
                 "created_at INTEGER NOT NULL, sign_in_provider TEXT NOT NULL DEFAULT 'password')");
    // Sessions kept from before the first factor was recorded began with a password.
    if (!m_db.hasColumn("refresh_tokens", "sign_in_provider")) {
        m_db.execute(
            "ALTER TABLE refresh_tokens ADD COLUMN sign_in_provider TEXT NOT NULL DEFAULT 'password'");
    }
}

std::string SessionTokens::idToken(const UserRecord& user, std::int64_t authTime,
                                   const std::string& signInProvider) const {
    nlohmann::json claims = {{"iss", "https://securetoken.google.com/" + m_projectId},
                             {"aud", m_projectId},
                             {"sub", user.uid},
                             {"user_id", user.uid},
                             {"auth_time", authTime},
                             {"firebase", {{"sign_in_provider", signInProvider}}}};
    // An account without an address gets neither claim, rather than an empty "email".
    if (!user.email.empty()) {
        claims["email"] = user.email;
        claims["email_verified"] = user.emailVerified;
    }
    return m_signer.sign(claims, kIdTokenLifetime);
}

SessionTokens::Session SessionTokens::start(const UserRecord& user, std::int64_t authTime,
                                            const std::string& signInProvider) {
    // The plain token exists only in the returned session. The table holds its hash, so a lost
    // token cannot be read back from there.
    const std::string refreshToken = TokenSigner::randomHex(32);
    m_db.execute("INSERT INTO refresh_tokens (token_hash, uid, auth_time, created_at, sign_in_provider) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {sha256Hex(refreshToken), user.uid, authTime, m_clock.now(), signInProvider});
    return {idToken(user, authTime, signInProvider), refreshToken, kIdTokenLifetime};
}

// Checks run from the token to the account, and the first failure sets error. uid is written as
// soon as the row is found, so it is also filled when the refusal is userGone, revoked or
// userDisabled, and left untouched for an unknown token.
std::optional<SessionTokens::Session> SessionTokens::refresh(const std::string& refreshToken,
                                                             RefreshError& error, std::string& uid) {
    const auto rows = m_db.query(
        "SELECT uid, auth_time, created_at, sign_in_provider FROM refresh_tokens WHERE token_hash = ?",
        {sha256Hex(refreshToken)});
    if (rows.empty()) {
        error = RefreshError::invalid;
        return std::nullopt;
    }
    uid = Database::text(rows.front()[0]);
    const auto user = m_users.byUid(uid);
    if (!user) {
        error = RefreshError::userGone;
        return std::nullopt;
    }
    // created_at is the start of the session and is not moved by a refresh. With validSince at
    // 1000, a token created at 999 is revoked and one created at 1000 still counts, so a session
    // begun in the same second as the change survives it.
    if (Database::integer(rows.front()[2]) < user->validSince) {
        error = RefreshError::revoked;
        return std::nullopt;
    }
    if (user->disabled) {
        error = RefreshError::userDisabled;
        return std::nullopt;
    }
    error = RefreshError::none;
    // The stored auth_time is carried over, so refreshing does not pass for a new sign-in: a
    // session begun at 1000 and refreshed at 4000 still says 1000.
    return Session{idToken(*user, Database::integer(rows.front()[1]), Database::text(rows.front()[3])),
                   refreshToken, kIdTokenLifetime};
}

std::optional<SessionTokens::IdTokenClaims> SessionTokens::verifyIdToken(const std::string& token,
                                                                         IdTokenError* error) const {
    const auto refuse = [error](IdTokenError why) {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    const auto claims = m_signer.verify(token, m_projectId);
    // Custom tokens come from the same signer but carry another issuer, so they cannot stand in
    // for ID tokens.
    if (!claims || claims->value("iss", "") != "https://securetoken.google.com/" + m_projectId) {
        return refuse(IdTokenError::invalid);
    }
    const std::string uid = claims->value("sub", "");
    const auto user = m_users.byUid(uid);
    // The account is read on each call, so a deletion or a newer validSince takes effect before
    // the token expires. A missing "iat" reads as 0 and is refused once validSince is positive.
    if (!user || claims->value("iat", std::int64_t{0}) < user->validSince) {
        return refuse(IdTokenError::invalid);
    }
    if (user->disabled) {
        return refuse(IdTokenError::userDisabled);
    }
    if (error) {
        *error = IdTokenError::none;
    }
    // value() throws when called on something other than an object, so a "firebase" claim of
    // another type yields an empty provider instead.
    const auto firebase = claims->value("firebase", nlohmann::json::object());
    return IdTokenClaims{uid, claims->value("auth_time", std::int64_t{0}),
                         firebase.is_object() ? firebase.value("sign_in_provider", "") : std::string()};
}

// Ends refreshing only. ID tokens already handed out are not in this table; verifyIdToken() judges
// them by validSince.
void SessionTokens::revokeAll(const std::string& uid) {
    m_db.execute("DELETE FROM refresh_tokens WHERE uid = ?", {uid});
}

std::string SessionTokens::customToken(const std::string& uid) const {
    return m_signer.sign(
        {{"aud", kCustomTokenAudience}, {"iss", "quorvantis-backend"}, {"sub", uid}, {"uid", uid}},
        kCustomTokenLifetime);
}

std::optional<std::string> SessionTokens::verifyCustomToken(const std::string& token) const {
    const auto claims = m_signer.verify(token, kCustomTokenAudience);
    // The type is checked first because get<std::string>() throws on a value that is not a string.
    // Only the token is examined here, not whether the user exists.
    if (!claims || !claims->contains("uid") || !(*claims)["uid"].is_string()) {
        return std::nullopt;
    }
    return (*claims)["uid"].get<std::string>();
}

} // namespace quorvantis::backend
