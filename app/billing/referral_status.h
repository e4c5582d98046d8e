#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::billing {

// The account's place in the referral programme, as "/referral/me" gives it.
struct ReferralStatus {
    // The account's own code, to share.
    QString code;
    // UTC; until then the account may still enter somebody else's code.
    std::optional<QDateTime> canApplyUntil;
    std::optional<bool> freeCreditsEligible;
    std::optional<QString> ineligibleReason;
    // The address the shared text carries.
    std::optional<QString> shareUrl;
    qint64 rewardedReferrals = 0;
    qint64 pendingReferrals = 0;

    // "code" must be a text; "canApplyUntil" is a date only when it is a number; the counts take whole
    // numbers, a fraction dropped. Any other value of the wrong kind, a count or date beyond 64 bits, or a
    // "referralStatus" that is neither a text nor null fails with a format error.
    static ReferralStatus fromMap(const nlohmann::ordered_json& map);

    bool operator==(const ReferralStatus&) const = default;
};

} // namespace quorvantis::billing
