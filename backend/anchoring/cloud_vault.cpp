#include "anchoring/cloud_vault.h"

namespace quorvantis::backend {

CloudVault::CloudVault(Database& db, const BackendClock& clock)
    : m_db(db)
    , m_clock(clock) {
    // Kept as the canonical base64 text the download replies with, in the last column so that it is written
    // and read in place. A folder from before keeps its first table, whose archives are written whole.
    m_db.execute("CREATE TABLE IF NOT EXISTS vault_archives (uid TEXT NOT NULL, fingerprint TEXT NOT NULL, "
                 "stored_at INTEGER NOT NULL, archive_b64 TEXT NOT NULL, PRIMARY KEY (uid, fingerprint))");
}

void CloudVault::keep(const std::string& uid, const std::string& fingerprint, std::string_view archiveB64) {
    // An archive is a hundred megabytes of text: bound as a value, SQLite would build its row in one more
    // buffer of that size before writing it.
    std::lock_guard lock(m_db.mutex());
    m_db.execute("SAVEPOINT vault_keep");
    try {
        const auto rows =
            m_db.query("INSERT OR REPLACE INTO vault_archives (uid, fingerprint, stored_at, archive_b64) "
                       "VALUES (?, ?, ?, zeroblob(?)) RETURNING rowid",
                       {uid, fingerprint, m_clock.now(), static_cast<std::int64_t>(archiveB64.size())});
        m_db.writeInPlace("vault_archives", "archive_b64", Database::integer(rows.front()[0]), archiveB64);
        m_db.execute("RELEASE vault_keep");
    } catch (...) {
        // Nothing of a failed write stays, not even the row of zeros.
        m_db.execute("ROLLBACK TO vault_keep");
        m_db.execute("RELEASE vault_keep");
        throw;
    }
}

std::optional<std::string> CloudVault::archiveB64(const std::string& uid,
                                                  const std::string& fingerprint) const {
    std::lock_guard lock(m_db.mutex());
    const auto rows =
        m_db.query("SELECT rowid FROM vault_archives WHERE uid = ? AND fingerprint = ?", {uid, fingerprint});
    if (rows.empty()) {
        return std::nullopt;
    }
    return m_db.readInPlace("vault_archives", "archive_b64", Database::integer(rows.front()[0]));
}

void CloudVault::removeUser(const std::string& uid) {
    m_db.execute("DELETE FROM vault_archives WHERE uid = ?", {uid});
}

} // namespace quorvantis::backend
