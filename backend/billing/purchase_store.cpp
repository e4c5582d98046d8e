/*
 * Stores purchases as rows of one table, which the constructor creates when it is absent, so add
 * and purchases can count on it. The user's uid is a column but no field of Purchase, so both
 * methods take it as a separate argument.
 */
#include "billing/purchase_store.h"

#include "core/token_signer.h"

namespace quorvantis::backend {

PurchaseStore::PurchaseStore(Database& db)
    : m_db(db) {
    m_db.execute(
        "CREATE TABLE IF NOT EXISTS billing_purchases (seq INTEGER PRIMARY KEY, id TEXT NOT NULL, "
        "uid TEXT NOT NULL, pack_id TEXT NOT NULL, status TEXT NOT NULL, credits_added INTEGER NOT NULL, "
        "amount_cents INTEGER NOT NULL, timestamp_ms INTEGER NOT NULL)");
}

PurchaseStore::Purchase PurchaseStore::add(const std::string& uid, Purchase purchase) {
    // Replaces whatever id the caller put in its copy, so the id is known only from the returned
    // purchase.
    purchase.id = "pur_" + TokenSigner::randomHex(12);
    m_db.execute("INSERT INTO billing_purchases (id, uid, pack_id, status, credits_added, amount_cents, "
                 "timestamp_ms) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {purchase.id, uid, purchase.packId, purchase.status, purchase.creditsAdded,
                  purchase.amountCents, purchase.timestampMs});
    return purchase;
}

std::vector<PurchaseStore::Purchase> PurchaseStore::purchases(const std::string& uid) {
    std::vector<Purchase> list;
    // seq grows with each insert and settles equal timestamps: of two purchases made in the same
    // millisecond, the one added later comes first.
    for (const auto& row :
         m_db.query("SELECT id, pack_id, status, credits_added, amount_cents, timestamp_ms "
                    "FROM billing_purchases WHERE uid = ? ORDER BY timestamp_ms DESC, seq DESC",
                    {uid})) {
        // Fills Purchase by position, so the SELECT's column order must follow the order of its
        // fields.
        list.push_back({Database::text(row[0]), Database::text(row[1]), Database::text(row[2]),
                        Database::integer(row[3]), Database::integer(row[4]), Database::integer(row[5])});
    }
    return list;
}

} // namespace quorvantis::backend
