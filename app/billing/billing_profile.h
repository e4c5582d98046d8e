#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::billing {

// The user's account with the service as "/billing/info" gives it under "profile".
struct BillingProfile {
    static constexpr double kDefaultCredits = 10;
    static constexpr qint64 kDefaultStorageLimitBytes = 5368709120; // 5 GiB

    double credits = kDefaultCredits;
    qint64 storageUsedBytes = 0;
    qint64 storageLimitBytes = kDefaultStorageLimitBytes;
    std::optional<QString> plan;
    std::optional<QString> subscriptionId;
    // Milliseconds since the Unix epoch.
    std::optional<qint64> subscriptionPeriodEnd;
    std::optional<qint64> subscriptionStart;
    bool cancelAtPeriodEnd = false;

    // Absent or null keys take their defaults; a value of another kind fails with a format error.
    static BillingProfile fromMap(const nlohmann::ordered_json& map);

    bool operator==(const BillingProfile&) const = default;
};

} // namespace quorvantis::billing
