#pragma once

#include "billing/billing_info.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace quorvantis::dashboards {

// What both homes show of the billing information: the balance, the cloud storage and how full it is.
struct HomeFigures {
    static constexpr std::int64_t kDefaultLimitBytes = 5368709120; // 5 GiB, with no billing data at all

    double credits = 0;
    std::int64_t usedBytes = 0;
    std::int64_t limitBytes = kDefaultLimitBytes;
    // Used mebibytes with one decimal.
    QString usedText;
    QString limitText;
    // Used over limit in [0, 1]; a limit of 0 counts as full.
    double ratio = 0;

    // billing: the data of billingInfoProvider, or null when there is none.
    static HomeFigures of(const std::optional<billing::BillingInfo>* billing);
};

} // namespace quorvantis::dashboards
