/*
 * Keeps one subscription row per user and converts between optional fields and nullable columns.
 * get and put work on whole subscriptions, so changing one field means reading the subscription,
 * altering it and writing it all back.
 */
#include "billing/subscription_store.h"

namespace quorvantis::backend {

namespace {

Database::Value optionalValue(const std::optional<std::string>& value) {
    return value ? Database::Value(*value) : Database::Value(nullptr);
}

Database::Value optionalValue(const std::optional<std::int64_t>& value) {
    return value ? Database::Value(*value) : Database::Value(nullptr);
}

// Tests for NULL before converting, so an absent text stays distinct from an empty one and, in the
// overload's counterpart below, an absent time from 0.
std::optional<std::string> optionalText(const Database::Value& value) {
    return Database::isNull(value) ? std::nullopt : std::optional<std::string>(Database::text(value));
}

std::optional<std::int64_t> optionalInteger(const Database::Value& value) {
    return Database::isNull(value) ? std::nullopt : std::optional<std::int64_t>(Database::integer(value));
}

} // namespace

SubscriptionStore::SubscriptionStore(Database& db)
    : m_db(db) {
    m_db.execute("CREATE TABLE IF NOT EXISTS billing_subscriptions (uid TEXT PRIMARY KEY, plan TEXT, "
                 "subscription_id TEXT, period_start_ms INTEGER, period_end_ms INTEGER, "
                 "cancel_at_period_end INTEGER NOT NULL)");
}

SubscriptionStore::Subscription SubscriptionStore::get(const std::string& uid) {
    const auto rows = m_db.query("SELECT plan, subscription_id, period_start_ms, period_end_ms, "
                                 "cancel_at_period_end FROM billing_subscriptions WHERE uid = ?",
                                 {uid});
    // A user without a row gets a default Subscription, so callers can't tell "never stored" from
    // "stored with nothing set".
    if (rows.empty()) {
        return {};
    }
    const auto& row = rows.front();
    // Filled by position: the two period columns have the same type, so swapping them would
    // compile and exchange start and end.
    return {optionalText(row[0]), optionalText(row[1]), optionalInteger(row[2]), optionalInteger(row[3]),
            Database::integer(row[4]) != 0};
}

void SubscriptionStore::put(const std::string& uid, const Subscription& subscription) {
    // Replaces the user's whole row or makes it; an empty optional is written as NULL and erases
    // what was stored.
    m_db.execute("INSERT OR REPLACE INTO billing_subscriptions (uid, plan, subscription_id, period_start_ms, "
                 "period_end_ms, cancel_at_period_end) VALUES (?, ?, ?, ?, ?, ?)",
                 {uid, optionalValue(subscription.plan), optionalValue(subscription.subscriptionId),
                  optionalValue(subscription.periodStartMs), optionalValue(subscription.periodEndMs),
                  std::int64_t{subscription.cancelAtPeriodEnd ? 1 : 0}});
}

} // namespace quorvantis::backend
