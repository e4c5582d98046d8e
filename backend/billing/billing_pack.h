#pragma once

#include <cstdint>
#include <string>

namespace quorvantis::backend {

// What the stand-in sells at its checkout: "tarsil", a credit for the pay-per-deposit offer, and
// "velmora", credits with a monthly subscription.
struct BillingPack {
    static constexpr std::int64_t kSubscriptionPeriodMs = std::int64_t{30} * 24 * 3600 * 1000;

    const char* id;
    const char* displayName;
    std::int64_t priceCents;
    std::int64_t credits;
    // The plan a payment starts; none for a one-off pack.
    const char* plan;

    // The pack of that id, or null.
    static const BillingPack* find(const std::string& id);
    // The price less percentOff per cent, a half cent rounded up.
    std::int64_t amountCents(std::int64_t percentOff) const;
};

} // namespace quorvantis::backend
