/*
 * Stores documents under an id computed from their own bytes, and raw replies under ids the caller
 * chooses, in two separate tables. The block height lives in a third table with a single row.
 * Block hashes are not stored but computed from the height, so the same height gives the same hash
 * on every call.
 */
#include "anchoring/ledger_store.h"

#include "core/token_signer.h"

#include <algorithm>
#include <openssl/sha.h>

namespace quorvantis::backend {

namespace {

// The length must be the output size of the hash passed in, since the hash writes that many bytes
// into the string: 32 for SHA256, 48 for SHA384.
std::string digest(const std::string& bytes,
                   unsigned char* (*hash)(const unsigned char*, size_t, unsigned char*), std::size_t length) {
    std::string out(length, '\0');
    hash(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
         reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

} // namespace

LedgerStore::LedgerStore(Database& db, const BackendClock& clock)
    : m_db(db)
    , m_clock(clock) {
    m_db.execute(
        "CREATE TABLE IF NOT EXISTS ledger_transactions (txid TEXT PRIMARY KEY, document TEXT NOT NULL, "
        "accepted_at INTEGER NOT NULL)");
    m_db.execute(
        "CREATE TABLE IF NOT EXISTS ledger_raw_documents (txid TEXT PRIMARY KEY, body TEXT NOT NULL, "
        "content_type TEXT NOT NULL)");
    // The CHECK admits no id but 1, so the table can never hold a second height.
    m_db.execute("CREATE TABLE IF NOT EXISTS ledger_state (id INTEGER PRIMARY KEY CHECK (id = 1), "
                 "height INTEGER NOT NULL)");
    // Sets the height to 0 only in a new database; an existing one keeps the height it had
    // reached.
    m_db.execute("INSERT OR IGNORE INTO ledger_state (id, height) VALUES (1, 0)");
}

std::string LedgerStore::append(const std::string& document) {
    const std::string txid = txidOf(document);
    // The same bytes give the same txid, so a repeated document is ignored and the first
    // accepted_at stays.
    m_db.execute("INSERT OR IGNORE INTO ledger_transactions (txid, document, accepted_at) VALUES (?, ?, ?)",
                 {txid, Database::TextRef{document}, m_clock.now()});
    return txid;
}

std::optional<std::string> LedgerStore::document(const std::string& txid) const {
    auto rows = m_db.query("SELECT document FROM ledger_transactions WHERE txid = ?", {txid});
    if (rows.empty()) {
        return std::nullopt;
    }
    // A full-archive proof's document holds its archive: moved out, not copied.
    return Database::takeText(rows.front()[0]);
}

void LedgerStore::putRaw(const std::string& txid, const RawDocument& document) {
    // Unlike append, a second call for the same id replaces the earlier reply.
    m_db.execute("INSERT OR REPLACE INTO ledger_raw_documents (txid, body, content_type) VALUES (?, ?, ?)",
                 {txid, Database::TextRef{document.body}, document.contentType});
}

std::optional<LedgerStore::RawDocument> LedgerStore::rawDocument(const std::string& txid) const {
    auto rows = m_db.query("SELECT body, content_type FROM ledger_raw_documents WHERE txid = ?", {txid});
    if (rows.empty()) {
        return std::nullopt;
    }
    return RawDocument{Database::takeText(rows.front()[0]), Database::text(rows.front()[1])};
}

std::int64_t LedgerStore::height() const {
    return Database::integer(m_db.query("SELECT height FROM ledger_state WHERE id = 1").front()[0]);
}

std::int64_t LedgerStore::advance(std::int64_t blocks) {
    // Held until the height is read back, so another thread's advance cannot slip in between and
    // change the result.
    std::lock_guard lock(m_db.mutex());
    // A negative count moves the height back, but not below 0: from 3, advancing by -5 gives 0.
    m_db.execute("UPDATE ledger_state SET height = max(0, height + ?) WHERE id = 1", {blocks});
    return height();
}

std::string LedgerStore::blockHash(std::int64_t height) {
    return TokenSigner::base64Url(digest("quorvantis-ledger-block:" + std::to_string(height), SHA384, 48));
}

bool LedgerStore::isTxid(const std::string& text) {
    // 32 bytes are 256 bits, and at 6 bits a character they take 43 characters without padding.
    return text.size() == 43 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
           });
}

std::string LedgerStore::txidOf(const std::string& document) {
    return TokenSigner::base64Url(digest(document, SHA256, 32));
}

} // namespace quorvantis::backend
