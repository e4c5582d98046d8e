/*
 * Turns paid checkouts and passing time into credits, purchase rows and subscription state, all
 * kept through one shared database. A payment grants everything a checkout bought in one
 * transaction. Nothing here runs on a timer: a subscription started that way moves forward only
 * when settle() is called, which catches up on the periods that ended since.
 */
#include "billing/billing_services.h"

#include "core/token_signer.h"

namespace quorvantis::backend {

namespace {

constexpr char kRandomCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// "sub_" and 24 random letters and digits.
std::string newSubscriptionId() {
    std::string id = "sub_";
    // Each hex pair of a random byte picks one of the 62 characters; the small bias does not matter here.
    const std::string random = TokenSigner::randomHex(24);
    for (std::size_t i = 0; i < random.size(); i += 2) {
        // sizeof counts the terminating null, so one is taken off to keep it from being picked.
        id += kRandomCharacters[std::stoi(random.substr(i, 2), nullptr, 16) % (sizeof kRandomCharacters - 1)];
    }
    return id;
}

} // namespace

// The referral programme receives m_promotions by reference, so that member must stay declared
// before m_referrals. The callback captures this, so the object must stay at its address.
BillingServices::BillingServices(Database& db, const BackendClock& clock, CreditBalances& credits,
                                 const UserStore& users)
    : m_db(db)
    , m_clock(clock)
    , m_credits(credits)
    , m_checkouts(db, clock)
    , m_promotions(db, clock)
    , m_purchases(db)
    , m_subscriptions(db)
    , m_referrals(db, clock, users, credits, m_promotions) {
    // An account that entered a referral code cannot come through an affiliate's code at a checkout.
    m_promotions.setReferralApplied([this](const std::string& uid) { return m_referrals.hasApplied(uid); });
}

SubscriptionStore::Subscription BillingServices::settle(const std::string& uid) {
    std::lock_guard lock(m_db.mutex());
    SubscriptionStore::Subscription subscription = m_subscriptions.get(uid);
    const std::int64_t now = nowMs();
    // A period ending exactly now counts as ended.
    if (!subscription.running() || *subscription.periodEndMs > now) {
        return subscription;
    }
    // A cancelled subscription is stored back empty and earns no credits, however many periods
    // have passed since its end.
    if (subscription.cancelAtPeriodEnd) {
        subscription = {};
        m_subscriptions.put(uid, subscription);
        return subscription;
    }
    const BillingPack* pack = subscription.plan ? BillingPack::find(*subscription.plan) : nullptr;
    // One turn per missed period: with an end 65 days ago, the end moves to 35 days ago, 5 days
    // ago, then 25 days ahead, giving three renewals. Each row is dated at the start of the period
    // it renews and carries the full pack price. Without a known pack the end still moves, but
    // nothing is granted.
    while (*subscription.periodEndMs <= now) {
        subscription.periodEndMs = *subscription.periodEndMs + BillingPack::kSubscriptionPeriodMs;
        if (pack != nullptr) {
            m_credits.add(uid, pack->credits);
            m_purchases.add(uid, {{},
                                  pack->id,
                                  "renewal",
                                  pack->credits,
                                  pack->priceCents,
                                  *subscription.periodEndMs - BillingPack::kSubscriptionPeriodMs});
        }
    }
    m_subscriptions.put(uid, subscription);
    return subscription;
}

BillingServices::Payment BillingServices::pay(const std::string& checkoutId) {
    Payment outcome = Payment::unknown;
    m_db.inTransaction([&] {
        const auto checkout = m_checkouts.find(checkoutId);
        if (!checkout || checkout->pack == nullptr) {
            return;
        }
        // Paying again stops here, before any credits are added.
        if (checkout->paid) {
            outcome = Payment::alreadyPaid;
            return;
        }
        const BillingPack& pack = *checkout->pack;
        const std::int64_t now = nowMs();
        m_credits.add(checkout->uid, pack.credits);
        // The amount is the one fixed when the checkout was opened, discount included.
        m_purchases.add(checkout->uid, {{}, pack.id, "paid", pack.credits, checkout->amountCents, now});
        if (pack.plan != nullptr) {
            m_subscriptions.put(checkout->uid, {pack.plan, newSubscriptionId(), now,
                                                now + BillingPack::kSubscriptionPeriodMs, false});
        }
        if (!checkout->promoCode.empty()) {
            if (const auto promotion = m_promotions.find(checkout->promoCode)) {
                m_promotions.recordUse(*promotion, checkout->uid, checkout->id);
            }
        }
        // Committed together with the credits, so a later call finds the checkout already paid.
        m_checkouts.markPaid(checkout->id);
        outcome = Payment::paid;
    });
    return outcome;
}

} // namespace quorvantis::backend
