/*
 * Keeps one row per user and fingerprint in the anchorings table, which the constructor creates
 * when it is missing. A record enters whole through insert, later has its timestamp columns
 * rewritten in place by updateTimestamp, and comes back whole from find. The uid and fingerprint
 * pair is the primary key that those calls address a row by, while removeUser clears every row of
 * one uid.
 */
#include "anchoring/anchoring_store.h"

namespace quorvantis::backend {

AnchoringStore::AnchoringStore(Database& db)
    : m_db(db) {
    m_db.execute("CREATE TABLE IF NOT EXISTS anchorings (uid TEXT NOT NULL, fingerprint TEXT NOT NULL, "
                 "txid TEXT NOT NULL, full_archive INTEGER NOT NULL, timestamp_status TEXT NOT NULL, "
                 "ts_signature_b64 TEXT NOT NULL, ts_certificate_pdf_b64 TEXT NOT NULL, "
                 "timestamped_at TEXT NOT NULL, tsa_provider TEXT NOT NULL, addendum_txid TEXT NOT NULL, "
                 "timestamp_due_at INTEGER NOT NULL, PRIMARY KEY (uid, fingerprint))");
}

std::optional<AnchoringRecord> AnchoringStore::find(const std::string& uid,
                                                    const std::string& fingerprint) const {
    const auto rows = m_db.query(
        "SELECT txid, full_archive, timestamp_status, ts_signature_b64, ts_certificate_pdf_b64, "
        "timestamped_at, "
        "tsa_provider, addendum_txid, timestamp_due_at FROM anchorings WHERE uid = ? AND fingerprint = ?",
        {uid, fingerprint});
    if (rows.empty()) {
        return std::nullopt;
    }
    const auto& row = rows.front();
    // The indexes follow the order of the SELECT list, from row[0] for txid to row[8] for
    // timestamp_due_at, so a column added there shifts those after it. The key fields were not
    // selected and come from the arguments.
    return AnchoringRecord{uid,
                           fingerprint,
                           Database::text(row[0]),
                           Database::integer(row[1]) != 0,
                           Database::text(row[2]),
                           Database::text(row[3]),
                           Database::text(row[4]),
                           Database::text(row[5]),
                           Database::text(row[6]),
                           Database::text(row[7]),
                           Database::integer(row[8])};
}

// A plain INSERT: a second record for the same uid and fingerprint violates the primary key
// instead of replacing the first.
void AnchoringStore::insert(const AnchoringRecord& record) {
    m_db.execute(
        "INSERT INTO anchorings (uid, fingerprint, txid, full_archive, timestamp_status, ts_signature_b64, "
        "ts_certificate_pdf_b64, timestamped_at, tsa_provider, addendum_txid, timestamp_due_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {record.uid, record.fingerprint, record.txid, std::int64_t{record.fullArchive ? 1 : 0},
         record.timestampStatus, record.tsSignatureB64, record.tsCertificatePdfB64, record.timestampedAt,
         record.tsaProvider, record.timestampAddendumTxid, record.timestampDueAt});
}

// The txid, full_archive and timestamp_due_at columns keep their inserted values, whatever the
// record carries. With no matching row nothing is written.
void AnchoringStore::updateTimestamp(const AnchoringRecord& record) {
    m_db.execute(
        "UPDATE anchorings SET timestamp_status = ?, ts_signature_b64 = ?, ts_certificate_pdf_b64 = ?, "
        "timestamped_at = ?, tsa_provider = ?, addendum_txid = ? WHERE uid = ? AND fingerprint = ?",
        {record.timestampStatus, record.tsSignatureB64, record.tsCertificatePdfB64, record.timestampedAt,
         record.tsaProvider, record.timestampAddendumTxid, record.uid, record.fingerprint});
}

void AnchoringStore::removeUser(const std::string& uid) {
    m_db.execute("DELETE FROM anchorings WHERE uid = ?", {uid});
}

} // namespace quorvantis::backend
