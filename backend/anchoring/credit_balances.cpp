/*
 * Holds a credit balance per user beside a log of what was consumed from it. Reading a balance
 * creates the user's row on first use, and add and consume both go through that read, so they work
 * for a uid never seen before. Methods that read and then write hold the database mutex across
 * both steps.
 */
#include "anchoring/credit_balances.h"

#include <algorithm>
#include <variant>

namespace quorvantis::backend {

CreditBalances::CreditBalances(Database& db, const BackendClock& clock, std::int64_t initialCredits)
    : m_db(db)
    , m_clock(clock)
    , m_initialCredits(initialCredits) {
    m_db.execute(
        "CREATE TABLE IF NOT EXISTS credit_balances (uid TEXT PRIMARY KEY, credits INTEGER NOT NULL)");
    m_db.execute(
        "CREATE TABLE IF NOT EXISTS credit_consumptions (id INTEGER PRIMARY KEY, uid TEXT NOT NULL, "
        "fingerprint TEXT NOT NULL, credits INTEGER NOT NULL, consumed_at INTEGER NOT NULL, title TEXT)");
    // Deposits kept from before titles were recorded have none.
    if (!m_db.hasColumn("credit_consumptions", "title")) {
        m_db.execute("ALTER TABLE credit_consumptions ADD COLUMN title TEXT");
    }
}

std::int64_t CreditBalances::balance(const std::string& uid) {
    // Locked again by callers that already hold it, add and consume, so the database's mutex has
    // to be recursive.
    std::lock_guard lock(m_db.mutex());
    // Does nothing when the row exists, so a balance spent down to 0 is not filled up again.
    m_db.execute("INSERT OR IGNORE INTO credit_balances (uid, credits) VALUES (?, ?)",
                 {uid, m_initialCredits});
    return Database::integer(
        m_db.query("SELECT credits FROM credit_balances WHERE uid = ?", {uid}).front()[0]);
}

void CreditBalances::setBalance(const std::string& uid, std::int64_t credits) {
    m_db.execute("INSERT OR REPLACE INTO credit_balances (uid, credits) VALUES (?, ?)", {uid, credits});
}

void CreditBalances::add(const std::string& uid, std::int64_t credits) {
    std::lock_guard lock(m_db.mutex());
    // The lock covers the read and the write; without it, two concurrent payments could start from
    // the same balance and one would be lost.
    setBalance(uid, balance(uid) + credits);
}

bool CreditBalances::consume(const std::string& uid, const std::string& fingerprint, std::int64_t credits,
                             const std::string& title) {
    std::lock_guard lock(m_db.mutex());
    // This call also makes sure that the row exists, which the UPDATE below relies on.
    if (balance(uid) < credits) {
        return false;
    }
    m_db.execute("UPDATE credit_balances SET credits = credits - ? WHERE uid = ?", {credits, uid});
    m_db.execute("INSERT INTO credit_consumptions (uid, fingerprint, credits, consumed_at, title) VALUES (?, "
                 "?, ?, ?, ?)",
                 {uid, fingerprint, credits, m_clock.now(),
                  title.empty() ? Database::Value(nullptr) : Database::Value(title)});
    return true;
}

std::vector<CreditBalances::Consumption> CreditBalances::consumptions(const std::string& uid) {
    std::vector<Consumption> list;
    // Consumptions within the same second are ordered by id, the later insert first.
    for (const auto& row :
         m_db.query("SELECT fingerprint, credits, consumed_at, title FROM credit_consumptions "
                    "WHERE uid = ? ORDER BY consumed_at DESC, id DESC",
                    {uid})) {
        list.push_back({Database::text(row[0]), Database::integer(row[1]), Database::integer(row[2]),
                        std::holds_alternative<std::nullptr_t>(row[3])
                            ? std::nullopt
                            : std::optional<std::string>(Database::text(row[3]))});
    }
    return list;
}

void CreditBalances::removeUser(const std::string& uid) {
    m_db.execute("DELETE FROM credit_consumptions WHERE uid = ?", {uid});
    m_db.execute("DELETE FROM credit_balances WHERE uid = ?", {uid});
}

// Adding one byte less than a credit's worth before dividing rounds up: 31457280 bytes cost 1
// credit, 31457281 cost 2. Zero bytes divide to 0, which the maximum raises to 1.
std::int64_t CreditBalances::anchoringCost(std::size_t chargedBytes) {
    constexpr std::size_t kBytesPerCredit = std::size_t{30} * 1024 * 1024;
    return std::max<std::int64_t>(
        1, static_cast<std::int64_t>((chargedBytes + kBytesPerCredit - 1) / kBytesPerCredit));
}

} // namespace quorvantis::backend
