#include "billing/subscription_patch.h"

namespace quorvantis::backend {

namespace {

// A member of type T or null: out stays none when it is absent; false when it has another type.
template <typename T, typename IsOfType>
bool readNullable(const nlohmann::json& body, const char* key, IsOfType isOfType,
                  std::optional<std::optional<T>>& out) {
    const auto it = body.find(key);
    if (it == body.end()) {
        return true;
    }
    if (it->is_null()) {
        out.emplace(std::nullopt);
        return true;
    }
    if (!isOfType(*it)) {
        return false;
    }
    out.emplace(it->template get<T>());
    return true;
}

bool isText(const nlohmann::json& value) {
    return value.is_string();
}

bool isInteger(const nlohmann::json& value) {
    return value.is_number_integer();
}

} // namespace

std::optional<SubscriptionPatch> SubscriptionPatch::fromControlBody(const nlohmann::json& body) {
    SubscriptionPatch patch;
    if (!readNullable(body, "plan", isText, patch.plan) ||
        !readNullable(body, "subscriptionId", isText, patch.subscriptionId) ||
        !readNullable(body, "subscriptionPeriodEnd", isInteger, patch.periodEndMs) ||
        !readNullable(body, "subscriptionStart", isInteger, patch.periodStartMs)) {
        return std::nullopt;
    }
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
