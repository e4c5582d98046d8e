/*
 * Reads a control request into a patch and lays that patch over an account. The outer optional of
 * a member says whether the request named it, and the inner one holds the value or null, so a null
 * can clear a setting while an absent member leaves it alone.
 */
#include "billing/referral_patch.h"

#include "billing/nullable_member.h"

namespace quorvantis::backend {

std::optional<ReferralPatch> ReferralPatch::fromControlBody(const nlohmann::json& body) {
    ReferralPatch patch;
    if (!readNullable(body, "freeCreditsEligible", isJsonBoolean, patch.eligible) ||
        !readNullable(body, "ineligibleReason", isJsonText, patch.ineligibleReason) ||
        !readNullable(body, "canApplyUntil", isJsonInteger, patch.canApplyUntilMs)) {
        return std::nullopt;
    }
    // Unlike the members above, this one takes no null: anything but a boolean refuses the whole
    // body.
    if (const auto it = body.find("shareUrl"); it != body.end()) {
        if (!it->is_boolean()) {
            return std::nullopt;
        }
        patch.shareUrl = it->get<bool>();
    }
    return patch;
}

ReferralStore::Account ReferralPatch::applyTo(ReferralStore::Account account) const {
    // A member given as null counts too: it still switches the account from the worked-out
    // eligibility to the set one.
    if (eligible || ineligibleReason) {
        account.eligibilitySet = true;
    }
    if (eligible) {
        account.eligible = *eligible;
    }
    if (ineligibleReason) {
        account.ineligibleReason = *ineligibleReason;
    }
    if (canApplyUntilMs) {
        account.canApplyUntilMs = *canApplyUntilMs;
    }
    if (shareUrl) {
        account.shareUrl = *shareUrl;
    }
    return account;
}

} // namespace quorvantis::backend
