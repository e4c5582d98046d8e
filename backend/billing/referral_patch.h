#pragma once

#include "billing/referral_store.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvantis::backend {

// What "PUT /control/referral/{uid}" sets of an account's programme: "freeCreditsEligible" (a boolean or
// null), "ineligibleReason" (a text or null), "canApplyUntil" (milliseconds or null) and "shareUrl" (false
// leaves the address out of the status). A member left out keeps what was set before; setting either
// eligibility member replaces the eligibility worked out from the phones.
struct ReferralPatch {
    std::optional<std::optional<bool>> eligible;
    std::optional<std::optional<std::string>> ineligibleReason;
    std::optional<std::optional<std::int64_t>> canApplyUntilMs;
    std::optional<bool> shareUrl;

    // Nothing when a member has another type.
    static std::optional<ReferralPatch> fromControlBody(const nlohmann::json& body);
    ReferralStore::Account applyTo(ReferralStore::Account account) const;
};

} // namespace quorvantis::backend
