#pragma once

#include "core/backend_clock.h"
#include "core/database.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvantis::backend {

// The codes a checkout accepts: promotion codes, each account using one once and all of them together at
// most its use limit, and affiliate codes of an owner, which the owner cannot use and an account that came
// through a referral cannot either. A code counts as used once its checkout is paid.
class PromotionStore {
public:
    enum class Kind { promo, affiliate };
    struct Promotion {
        std::string code;
        Kind kind = Kind::promo;
        // Promotion codes only.
        std::int64_t useLimit = 0;
        // Affiliate codes only.
        std::string ownerUid;
        std::int64_t percentOff = 0;
    };
    // A paid checkout that came through an affiliate's code.
    struct Attribution {
        std::string ownerUid;
        std::string buyerUid;
        std::string checkoutId;
        // Seconds of the stand-in's clock.
        std::int64_t attributedAt = 0;
    };
    // Whether the account has applied a referral code; nobody has until the referral service says so.
    using ReferralApplied = std::function<bool(const std::string& uid)>;

    PromotionStore(Database& db, const BackendClock& clock);

    // Defines or redefines code; its uses so far stay.
    void put(const Promotion& promotion);
    std::optional<Promotion> find(const std::string& code);
    // The error code that refuses code to uid ("promo_invalid", "promo_already_used", "promo_exhausted",
    // "affiliate_own_code", "affiliate_referral_conflict"), or none when the checkout may use it.
    std::optional<std::string> refusal(const std::string& code, const std::string& uid);
    // Inside the payment's transaction.
    void recordUse(const Promotion& promotion, const std::string& uid, const std::string& checkoutId);
    // Oldest first.
    std::vector<Attribution> attributions(const std::string& code);
    // The affiliate code that reads as code when case is ignored.
    std::optional<Promotion> findAffiliate(const std::string& code);
    // Whether a paid checkout of uid came through an affiliate's code.
    bool attributedToAffiliate(const std::string& uid);
    void setReferralApplied(ReferralApplied query) { m_referralApplied = std::move(query); }

private:
    Database& m_db;
    const BackendClock& m_clock;
    ReferralApplied m_referralApplied;
};

} // namespace quorvantis::backend
