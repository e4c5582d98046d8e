#pragma once

#include "core/database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvantis::backend {

// Each user's plan and subscription as "/billing/info" reports them.
class SubscriptionStore {
public:
    struct Subscription {
        std::optional<std::string> plan;
        std::optional<std::string> subscriptionId;
        // Milliseconds since the Unix epoch.
        std::optional<std::int64_t> periodStartMs;
        std::optional<std::int64_t> periodEndMs;
        bool cancelAtPeriodEnd = false;

        // A subscription with a period, which cancels, renews and ends.
        bool running() const { return subscriptionId.has_value() && periodEndMs.has_value(); }
    };

    explicit SubscriptionStore(Database& db);

    // No plan and no subscription for a user never set.
    Subscription get(const std::string& uid);
    void put(const std::string& uid, const Subscription& subscription);

private:
    Database& m_db;
};

} // namespace quorvantis::backend
