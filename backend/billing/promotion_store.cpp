/*
 * Decides whether an account may use a code and records the uses that payments make of it.
 * Definitions and uses live in two tables joined by the code's text, so limits are counted from
 * recorded uses and no counter has to be kept in step. A refusal check writes nothing: a code
 * offered at a checkout that is never paid leaves no trace.
 */
#include "billing/promotion_store.h"

namespace quorvantis::backend {

namespace {

// These names are stored and also appear literally in the queries below, so changing one means
// changing both and the existing rows.
const char* kindName(PromotionStore::Kind kind) {
    return kind == PromotionStore::Kind::affiliate ? "affiliate" : "promo";
}

} // namespace

PromotionStore::PromotionStore(Database& db, const BackendClock& clock)
    : m_db(db)
    , m_clock(clock) {
    m_db.execute("CREATE TABLE IF NOT EXISTS billing_promotions (code TEXT PRIMARY KEY, kind TEXT NOT NULL, "
                 "use_limit INTEGER NOT NULL, owner_uid TEXT NOT NULL, percent_off INTEGER NOT NULL)");
    m_db.execute("CREATE TABLE IF NOT EXISTS billing_code_uses (id INTEGER PRIMARY KEY, code TEXT NOT NULL, "
                 "buyer_uid TEXT NOT NULL, owner_uid TEXT NOT NULL, checkout_id TEXT NOT NULL, "
                 "used_at INTEGER NOT NULL)");
}

void PromotionStore::put(const Promotion& promotion) {
    // Replacing touches only the definition. A code with 3 uses whose limit is put at 5 has 2
    // left.
    m_db.execute("INSERT OR REPLACE INTO billing_promotions (code, kind, use_limit, owner_uid, percent_off) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {promotion.code, std::string(kindName(promotion.kind)), promotion.useLimit,
                  promotion.ownerUid, promotion.percentOff});
}

std::optional<PromotionStore::Promotion> PromotionStore::find(const std::string& code) {
    const auto rows = m_db.query(
        "SELECT kind, use_limit, owner_uid, percent_off FROM billing_promotions WHERE code = ?", {code});
    if (rows.empty()) {
        return std::nullopt;
    }
    const auto& row = rows.front();
    // Any stored kind other than "affiliate" reads as a promotion code.
    return Promotion{code, Database::text(row[0]) == "affiliate" ? Kind::affiliate : Kind::promo,
                     Database::integer(row[1]), Database::text(row[2]), Database::integer(row[3])};
}

std::optional<std::string> PromotionStore::refusal(const std::string& code, const std::string& uid) {
    // Held from the lookup to the last count, so the whole decision is made under one lock.
    std::lock_guard lock(m_db.mutex());
    const auto promotion = find(code);
    if (!promotion) {
        return "promo_invalid";
    }
    // Affiliate codes leave in this branch, so neither the use limit nor the once-per-account rule
    // applies to them.
    if (promotion->kind == Kind::affiliate) {
        if (promotion->ownerUid == uid) {
            return "affiliate_own_code";
        }
        // Without a callback set, this check is skipped.
        if (m_referralApplied && m_referralApplied(uid)) {
            return "affiliate_referral_conflict";
        }
        return std::nullopt;
    }
    // Asked before the limit, so an account that took the last use hears that it already used the
    // code, not that the code is exhausted.
    if (!m_db.query("SELECT 1 FROM billing_code_uses WHERE code = ? AND buyer_uid = ?", {code, uid})
             .empty()) {
        return "promo_already_used";
    }
    const std::int64_t uses = Database::integer(
        m_db.query("SELECT COUNT(*) FROM billing_code_uses WHERE code = ?", {code}).front()[0]);
    // With a limit of 2, counts of 0 and 1 pass and 2 is refused; a limit of 0 refuses everyone.
    if (uses >= promotion->useLimit) {
        return "promo_exhausted";
    }
    return std::nullopt;
}

void PromotionStore::recordUse(const Promotion& promotion, const std::string& uid,
                               const std::string& checkoutId) {
    // The owner is copied into the row, so giving the code another owner later leaves earlier uses
    // with the old one.
    m_db.execute("INSERT INTO billing_code_uses (code, buyer_uid, owner_uid, checkout_id, used_at) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {promotion.code, uid, promotion.ownerUid, checkoutId, m_clock.now()});
}

std::vector<PromotionStore::Attribution> PromotionStore::attributions(const std::string& code) {
    std::vector<Attribution> list;
    // The join tests the code's present kind: once redefined as a promotion code, its earlier uses
    // are no longer listed.
    for (const auto& row :
         m_db.query("SELECT u.owner_uid, u.buyer_uid, u.checkout_id, u.used_at FROM billing_code_uses u "
                    "JOIN billing_promotions p ON p.code = u.code WHERE u.code = ? AND p.kind = 'affiliate' "
                    "ORDER BY u.id",
                    {code})) {
        list.push_back({Database::text(row[0]), Database::text(row[1]), Database::text(row[2]),
                        Database::integer(row[3])});
    }
    return list;
}

std::optional<PromotionStore::Promotion> PromotionStore::findAffiliate(const std::string& code) {
    // Codes differing only in case can coexist as separate rows; ordering by code makes the choice
    // among them repeatable. The full row is then read by its stored spelling, because find()
    // compares exactly.
    const auto rows =
        m_db.query("SELECT code FROM billing_promotions WHERE kind = 'affiliate' AND upper(code) = "
                   "upper(?) ORDER BY code LIMIT 1",
                   {code});
    if (rows.empty()) {
        return std::nullopt;
    }
    return find(Database::text(rows.front()[0]));
}

bool PromotionStore::attributedToAffiliate(const std::string& uid) {
    return !m_db.query("SELECT 1 FROM billing_code_uses u JOIN billing_promotions p ON p.code = u.code "
                       "WHERE u.buyer_uid = ? AND p.kind = 'affiliate'",
                       {uid})
                .empty();
}

} // namespace quorvantis::backend
