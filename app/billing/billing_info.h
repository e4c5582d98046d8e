#pragma once

#include "billing/billing_profile.h"
#include "billing/credit_consumption.h"
#include "billing/credit_purchase.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <vector>

namespace quorvantis::billing {

// One answer of "/billing/info": a read-only snapshot; the client never computes a balance itself.
struct BillingInfo {
    static constexpr double kDefaultArweaveRate = 2.0;

    BillingProfile profile;
    // In the order of the reply.
    std::vector<CreditConsumption> consumptions;
    std::vector<CreditPurchase> purchases;
    double arweaveRate = kDefaultArweaveRate;

    // An absent or null "profile" is an empty one, absent or null histories are empty; anything of
    // another kind fails with a format error. untitled: see CreditConsumption::fromMap.
    static BillingInfo fromMap(const nlohmann::ordered_json& map, const QString& untitled);

    bool operator==(const BillingInfo&) const = default;
};

} // namespace quorvantis::billing
