/*
 * Reads a control request into a patch and lays it over a subscription. Each nullable member is an
 * optional within an optional: the outer one tells whether the request named it, the inner one
 * carries the value or null.
 */
#include "billing/subscription_patch.h"

#include "billing/nullable_member.h"

namespace quorvantis::backend {

std::optional<SubscriptionPatch> SubscriptionPatch::fromControlBody(const nlohmann::json& body) {
    SubscriptionPatch patch;
    // The first member of a wrong type ends the reading and drops the whole patch, so a bad
    // request is never applied in part.
    if (!readNullable(body, "plan", isJsonText, patch.plan) ||
        !readNullable(body, "subscriptionId", isJsonText, patch.subscriptionId) ||
        !readNullable(body, "subscriptionPeriodEnd", isJsonInteger, patch.periodEndMs) ||
        !readNullable(body, "subscriptionStart", isJsonInteger, patch.periodStartMs)) {
        return std::nullopt;
    }
    // Takes no null, unlike the members above, as the flag has no unset state.
    if (const auto it = body.find("cancelAtPeriodEnd"); it != body.end()) {
        if (!it->is_boolean()) {
            return std::nullopt;
        }
        patch.cancelAtPeriodEnd = it->get<bool>();
    }
    return patch;
}

SubscriptionStore::Subscription
SubscriptionPatch::applyTo(SubscriptionStore::Subscription subscription) const {
    // Tests only whether the member was named; *plan may itself be empty, and then clears the
    // plan.
    if (plan) {
        subscription.plan = *plan;
    }
    if (subscriptionId) {
        subscription.subscriptionId = *subscriptionId;
    }
    if (periodEndMs) {
        subscription.periodEndMs = *periodEndMs;
    }
    if (periodStartMs) {
        subscription.periodStartMs = *periodStartMs;
    }
    if (cancelAtPeriodEnd) {
        subscription.cancelAtPeriodEnd = *cancelAtPeriodEnd;
    }
    return subscription;
}

} // namespace quorvantis::backend
