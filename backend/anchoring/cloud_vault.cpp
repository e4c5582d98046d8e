#include "anchoring/cloud_vault.h"

namespace quorvantis::backend {

CloudVault::CloudVault(Database& db, const BackendClock& clock)
    : m_db(db)
    , m_clock(clock) {
    // Kept as the canonical base64 text the download replies with.
    m_db.execute("CREATE TABLE IF NOT EXISTS vault_archives (uid TEXT NOT NULL, fingerprint TEXT NOT NULL, "
                 "archive_b64 TEXT NOT NULL, stored_at INTEGER NOT NULL, PRIMARY KEY (uid, fingerprint))");
}

void CloudVault::keep(const std::string& uid, const std::string& fingerprint, std::string_view archiveB64) {
    m_db.execute("INSERT OR REPLACE INTO vault_archives (uid, fingerprint, archive_b64, stored_at) "
                 "VALUES (?, ?, ?, ?)",
                 {uid, fingerprint, Database::TextRef{archiveB64}, m_clock.now()});
}

std::optional<std::string> CloudVault::archiveB64(const std::string& uid,
                                                  const std::string& fingerprint) const {
    auto rows = m_db.query("SELECT archive_b64 FROM vault_archives WHERE uid = ? AND fingerprint = ?",
                           {uid, fingerprint});
    if (rows.empty()) {
        return std::nullopt;
    }
    // Moved out of the row: an archive is a hundred megabytes of text.
    return Database::takeText(rows.front()[0]);
}

void CloudVault::removeUser(const std::string& uid) {
    m_db.execute("DELETE FROM vault_archives WHERE uid = ?", {uid});
}

} // namespace quorvantis::backend
