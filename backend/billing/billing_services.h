#pragma once

#include "anchoring/credit_balances.h"
#include "auth/user_store.h"
#include "billing/checkout_store.h"
#include "billing/promotion_store.h"
#include "billing/purchase_store.h"
#include "billing/referral_programme.h"
#include "billing/subscription_store.h"
#include "core/backend_clock.h"
#include "core/database.h"

#include <optional>
#include <string>

namespace quorvantis::backend {

// Billing with everything behind it: the checkouts, the codes they accept, the purchases, the
// subscriptions and the referral programme, over the credits that anchoring consumes.
class BillingServices {
public:
    enum class Payment { paid, unknown, alreadyPaid };

    BillingServices(Database& db, const BackendClock& clock, CreditBalances& credits, const UserStore& users);

    CheckoutStore& checkouts() { return m_checkouts; }
    PromotionStore& promotions() { return m_promotions; }
    PurchaseStore& purchases() { return m_purchases; }
    SubscriptionStore& subscriptions() { return m_subscriptions; }
    ReferralProgramme& referrals() { return m_referrals; }

    // The subscription of uid as of now: a period that ended renews (its credits and a purchase row for
    // each period), or ends a cancelled subscription. Runs inside the caller's transaction when it has one.
    SubscriptionStore::Subscription settle(const std::string& uid);
    // A checkout paid: the pack's credits, a purchase row, the subscription it starts and the code's use,
    // all at once. A subscription that runs is replaced by the new one.
    Payment pay(const std::string& checkoutId);

    // Milliseconds of the stand-in's clock.
    std::int64_t nowMs() const { return m_clock.now() * 1000; }

private:
    Database& m_db;
    const BackendClock& m_clock;
    CreditBalances& m_credits;
    CheckoutStore m_checkouts;
    PromotionStore m_promotions;
    PurchaseStore m_purchases;
    SubscriptionStore m_subscriptions;
    ReferralProgramme m_referrals;
};

} // namespace quorvantis::backend
