#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace quorvantis::billing {

// The backend's answer to the account's activation.
struct AccountActivationResult {
    // "not_ready" when the reply has none.
    QString status;
    double credited = 0;

    // "status" and "credited" kept; "freeCreditsEligible", "ineligibleReason" and "referral" checked for
    // their kind. A value of another kind fails with a format error.
    static AccountActivationResult fromMap(const nlohmann::ordered_json& map);

    bool operator==(const AccountActivationResult&) const = default;
};

// The backend confirmed the activation, now or earlier.
bool isAccountActivated(const AccountActivationResult& result);

} // namespace quorvantis::billing
