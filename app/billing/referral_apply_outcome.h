#pragma once

namespace quorvantis::billing {

// How entering a referral or affiliate code ended.
enum class ReferralApplyOutcome {
    applied,
    invalidCode,
    ownCode,
    alreadyApplied,
    expired,
    affiliateAttributed,
    rateLimited,
    unavailable,
    failed,
};

} // namespace quorvantis::billing
