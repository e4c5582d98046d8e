/*
 * Keeps checkouts as database rows that start unpaid and are later marked paid. Packs are stored
 * by id and looked up again on reading, while the amount is stored as agreed, so a later price
 * change does not alter an open checkout.
 */
#include "billing/checkout_store.h"

#include "core/token_signer.h"

#include <algorithm>

namespace quorvantis::backend {

namespace {

// fromRow() reads columns by position, so this order and its indexes must change together.
constexpr char kColumns[] = "id, uid, pack_id, promo_code, amount_cents, created_at, paid";

} // namespace

CheckoutStore::CheckoutStore(Database& db, const BackendClock& clock)
    : m_db(db)
    , m_clock(clock) {
    // The database fills in seq, which records the order of insertion; the random ids cannot give
    // it, and created_at, in whole seconds, can tie.
    m_db.execute(
        "CREATE TABLE IF NOT EXISTS billing_checkouts (seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, "
        "uid TEXT NOT NULL, pack_id TEXT NOT NULL, promo_code TEXT NOT NULL, "
        "amount_cents INTEGER NOT NULL, created_at INTEGER NOT NULL, paid INTEGER NOT NULL)");
}

CheckoutStore::Checkout CheckoutStore::open(const std::string& uid, const BillingPack& pack,
                                            const std::string& promoCode, std::int64_t amountCents) {
    // The id is made here from 16 random bytes, written as 32 hex digits, and the UNIQUE column
    // would refuse a repeat.
    Checkout checkout{TokenSigner::randomHex(16), uid, &pack, promoCode, amountCents, m_clock.now(), false};
    m_db.execute(
        "INSERT INTO billing_checkouts (id, uid, pack_id, promo_code, amount_cents, created_at, paid) "
        "VALUES (?, ?, ?, ?, ?, ?, 0)",
        {checkout.id, uid, std::string(pack.id), promoCode, amountCents, checkout.createdAt});
    return checkout;
}

std::optional<CheckoutStore::Checkout> CheckoutStore::find(const std::string& id) {
    const auto rows =
        m_db.query(std::string("SELECT ") + kColumns + " FROM billing_checkouts WHERE id = ?", {id});
    if (rows.empty()) {
        return std::nullopt;
    }
    return fromRow(rows.front());
}

std::vector<CheckoutStore::Checkout> CheckoutStore::openCheckouts() {
    std::vector<Checkout> list;
    for (const auto& row : m_db.query(std::string("SELECT ") + kColumns +
                                      " FROM billing_checkouts WHERE paid = 0 ORDER BY seq")) {
        list.push_back(fromRow(row));
    }
    return list;
}

void CheckoutStore::markPaid(const std::string& id) {
    // An id that matches no row changes nothing.
    m_db.execute("UPDATE billing_checkouts SET paid = 1 WHERE id = ?", {id});
}

bool CheckoutStore::isId(const std::string& text) {
    // Upper-case digits are refused as well, since the ids are made in lower case.
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

CheckoutStore::Checkout CheckoutStore::fromRow(const Database::Row& row) {
    // The pack is null when the stored id is no longer in the pack table, so readers must check it
    // before use.
    return {
        Database::text(row[0]),        Database::text(row[1]),    BillingPack::find(Database::text(row[2])),
        Database::text(row[3]),        Database::integer(row[4]), Database::integer(row[5]),
        Database::integer(row[6]) != 0};
}

} // namespace quorvantis::backend
