/*
 * Keeps challenges as rows of one table, each with a random id, a kind, a user, a JSON payload and
 * an absolute expiry time. A flow calls create(), hands out the id, looks it up with find() and
 * ends with consume(). find() does not use a challenge up, so the caller must act just after
 * consume() has returned true.
 */
#include "auth/challenge_store.h"

#include "core/token_signer.h"

#include <openssl/rand.h>
#include <stdexcept>

namespace quorvantis::backend {

ChallengeStore::ChallengeStore(Database& db, const BackendClock& clock)
    : m_db(db)
    , m_clock(clock) {
    m_db.execute("CREATE TABLE IF NOT EXISTS challenges (id TEXT PRIMARY KEY, kind TEXT NOT NULL, "
                 "uid TEXT NOT NULL, data TEXT NOT NULL, expires_at INTEGER NOT NULL)");
}

std::string ChallengeStore::create(const std::string& kind, const std::string& uid,
                                   const nlohmann::json& data, std::int64_t lifetimeSeconds) {
    const std::string id = TokenSigner::randomHex(24);
    m_db.execute("INSERT INTO challenges (id, kind, uid, data, expires_at) VALUES (?, ?, ?, ?, ?)",
                 {id, kind, uid, data.dump(), m_clock.now() + lifetimeSeconds});
    return id;
}

std::optional<ChallengeStore::Challenge> ChallengeStore::find(const std::string& kind,
                                                              const std::string& id) const {
    // A challenge made at 1000 for 300 seconds is found at 1299 and no longer at 1300, where
    // expired() starts to report it.
    const auto rows =
        m_db.query("SELECT uid, data FROM challenges WHERE id = ? AND kind = ? AND expires_at > ?",
                   {id, kind, m_clock.now()});
    if (rows.empty()) {
        return std::nullopt;
    }
    return Challenge{id, Database::text(rows.front()[0]),
                     nlohmann::json::parse(Database::text(rows.front()[1]))};
}

bool ChallengeStore::expired(const std::string& kind, const std::string& id) const {
    // A consumed challenge has no row, so it counts as unknown here, not as expired.
    return !m_db.query("SELECT 1 FROM challenges WHERE id = ? AND kind = ? AND expires_at <= ?",
                       {id, kind, m_clock.now()})
                .empty();
}

void ChallengeStore::update(const std::string& id, const nlohmann::json& data) {
    m_db.execute("UPDATE challenges SET data = ? WHERE id = ?", {data.dump(), id});
}

bool ChallengeStore::consume(const std::string& id) {
    // Test and removal are one statement, so two callers cannot both get the row. Kind and expiry
    // are not looked at, which is why find() comes first.
    return !m_db.query("DELETE FROM challenges WHERE id = ? RETURNING id", {id}).empty();
}

void ChallengeStore::removeUser(const std::string& uid) {
    m_db.execute("DELETE FROM challenges WHERE uid = ?", {uid});
}

std::string ChallengeStore::smsCode() {
    std::uint32_t value = 0;
    // Rejection sampling keeps the six digits uniform.
    do {
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) {
            throw std::runtime_error("no random bytes");
        }
    } while (value >= 4294000000u);
    // 4294000000 is the largest multiple of 1000000 that fits in 32 bits, so each remainder is
    // equally likely. 7000042 leaves "42", padded to "000042".
    std::string code = std::to_string(value % 1000000u);
    return std::string(6 - code.size(), '0') + code;
}

} // namespace quorvantis::backend
