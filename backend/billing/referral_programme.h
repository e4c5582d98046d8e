#pragma once

#include "anchoring/credit_balances.h"
#include "auth/user_store.h"
#include "billing/promotion_store.h"
#include "billing/referral_patch.h"
#include "billing/referral_store.h"
#include "core/backend_clock.h"
#include "core/database.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvantis::backend {

// The referral programme: every account has a code of its own to share and, for seven days after it was
// made, may enter another account's code or an affiliate code. A referral grants its credits once the
// referee's account is activated and eligible, and an activation grants the free starting credits once.
class ReferralProgramme {
public:
    static constexpr char kShareUrlBase[] = "https://quorvantis.example/r/";
    static constexpr std::int64_t kApplyWindowMs = std::int64_t{7} * 24 * 3600 * 1000;
    static constexpr std::int64_t kActivationCredits = 5;
    // To the referee and to the referrer each.
    static constexpr std::int64_t kReferralCredits = 2;
    // More tries than this within the window are refused with 429.
    static constexpr std::int64_t kTriesPerWindow = 5;
    static constexpr std::int64_t kTryWindowSeconds = 600;

    struct Reply {
        int status = 200;
        nlohmann::ordered_json body;
    };

    ReferralProgramme(Database& db, const BackendClock& clock, const UserStore& users,
                      CreditBalances& credits, PromotionStore& promotions);

    // The body of "GET /referral/me".
    nlohmann::ordered_json status(const std::string& uid);
    // "POST /referral/apply" with that body.
    Reply apply(const std::string& uid, std::string_view body);
    // The body of "POST /account/activate".
    nlohmann::ordered_json activate(const std::string& uid);
    // Whether the account has applied a code: it can then use no affiliate code at a checkout.
    bool hasApplied(const std::string& uid);
    // False when there is no such user.
    bool patch(const std::string& uid, const ReferralPatch& patch);

private:
    struct Eligibility {
        std::optional<bool> eligible;
        std::optional<std::string> reason;
    };

    ReferralStore::Account account(const std::string& uid);
    Eligibility eligibility(const ReferralStore::Account& account);
    std::vector<std::string> phones(const std::string& uid) const;
    // The referral's credits to both accounts, and the referral marked granted.
    void grant(const ReferralStore::Application& application);
    // The refusal of code to the application's referee, or none; the application then names the referrer
    // and the code as issued.
    std::optional<Reply> refusal(const std::string& code, ReferralStore::Application& application);
    // {"status", "credited", "freeCreditsEligible", "ineligibleReason", "referral"}.
    nlohmann::ordered_json activation(const std::string& uid, const char* status, std::int64_t credited);

    Database& m_db;
    const BackendClock& m_clock;
    const UserStore& m_users;
    CreditBalances& m_credits;
    PromotionStore& m_promotions;
    ReferralStore m_store;
};

} // namespace quorvantis::backend
