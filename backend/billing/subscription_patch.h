#pragma once

#include "billing/subscription_store.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvantis::backend {

// What "PUT /control/billing" sets of a plan and subscription: "plan" and "subscriptionId" (a text or
// null), "subscriptionPeriodEnd" and "subscriptionStart" (milliseconds or null), "cancelAtPeriodEnd" (a
// boolean). A member left out keeps what was set before.
struct SubscriptionPatch {
    std::optional<std::optional<std::string>> plan;
    std::optional<std::optional<std::string>> subscriptionId;
    std::optional<std::optional<std::int64_t>> periodEndMs;
    std::optional<std::optional<std::int64_t>> periodStartMs;
    std::optional<bool> cancelAtPeriodEnd;

    // Nothing when a member has another type.
    static std::optional<SubscriptionPatch> fromControlBody(const nlohmann::json& body);
    SubscriptionStore::Subscription applyTo(SubscriptionStore::Subscription subscription) const;
};

} // namespace quorvantis::backend
