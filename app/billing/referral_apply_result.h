#pragma once

#include "billing/referral_apply_outcome.h"

namespace quorvantis::billing {

// The outcome of entering a code, and what the backend granted for it.
struct ReferralApplyResult {
    ReferralApplyOutcome outcome = ReferralApplyOutcome::failed;
    // The referral grants credits ("referral": "granted").
    bool granted = false;
    // Credits added to the account now.
    double credited = 0;

    bool operator==(const ReferralApplyResult&) const = default;
};

} // namespace quorvantis::billing
