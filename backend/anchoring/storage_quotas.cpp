/*
 * Tracks a storage limit per user and works out the bytes in use. Usage is not kept as a running
 * total: it is summed from the archives on each call, plus an extra amount set by hand. The sum
 * reads the vault_archives and anchorings tables, which must exist by then, as only storage_quotas
 * is created here.
 */
#include "anchoring/storage_quotas.h"

namespace quorvantis::backend {

StorageQuotas::StorageQuotas(Database& db)
    : m_db(db) {
    m_db.execute(
        "CREATE TABLE IF NOT EXISTS storage_quotas (uid TEXT PRIMARY KEY, limit_bytes INTEGER NOT NULL, "
        "extra_used_bytes INTEGER NOT NULL)");
}

std::int64_t StorageQuotas::limitBytes(const std::string& uid) {
    const auto rows = m_db.query("SELECT limit_bytes FROM storage_quotas WHERE uid = ?", {uid});
    // A user without a row gets the default limit, and reading it stores nothing.
    return rows.empty() ? kDefaultLimitBytes : Database::integer(rows.front()[0]);
}

// Eight characters ending in "==" count as 8 / 4 * 3 - 1 - 1 = 4 bytes. The join leaves out
// archives that have no anchoring marked as full archive.
std::int64_t StorageQuotas::usedBytes(const std::string& uid) {
    // The vault keeps canonical base64: four characters per three bytes, less one byte per "=". Written in
    // place, the text is stored as a blob, whose ends are compared as text.
    const auto archives = m_db.query(
        "SELECT COALESCE(SUM(length(v.archive_b64) / 4 * 3 - (CAST(substr(v.archive_b64, -2) AS TEXT) = "
        "'==') "
        "- (CAST(substr(v.archive_b64, -1) AS TEXT) = '=')), 0) FROM vault_archives v JOIN anchorings a "
        "ON a.uid = v.uid AND a.fingerprint = v.fingerprint WHERE v.uid = ? AND a.full_archive = 1",
        {uid});
    const auto extra = m_db.query("SELECT extra_used_bytes FROM storage_quotas WHERE uid = ?", {uid});
    return Database::integer(archives.front()[0]) + (extra.empty() ? 0 : Database::integer(extra.front()[0]));
}

void StorageQuotas::set(const std::string& uid, std::optional<std::int64_t> limitBytes,
                        std::optional<std::int64_t> extraUsedBytes) {
    std::lock_guard lock(m_db.mutex());
    // Makes sure there is a row for the updates below; an absent argument leaves its column as it
    // was.
    m_db.execute("INSERT OR IGNORE INTO storage_quotas (uid, limit_bytes, extra_used_bytes) VALUES (?, ?, 0)",
                 {uid, kDefaultLimitBytes});
    if (limitBytes) {
        m_db.execute("UPDATE storage_quotas SET limit_bytes = ? WHERE uid = ?", {*limitBytes, uid});
    }
    if (extraUsedBytes) {
        m_db.execute("UPDATE storage_quotas SET extra_used_bytes = ? WHERE uid = ?", {*extraUsedBytes, uid});
    }
}

void StorageQuotas::removeUser(const std::string& uid) {
    m_db.execute("DELETE FROM storage_quotas WHERE uid = ?", {uid});
}

} // namespace quorvantis::backend
