#pragma once

namespace quorvantis::dashboards {

// The four terms a plan adjustment hands back, in the order the dialog shows them.
struct PlanAdjustment {
    double creditBalance = 0;
    int monthlyCreditsQuota = 0;
    double customPriceEur = 0;
    double storageLimitMb = 0;
};

} // namespace quorvantis::dashboards
