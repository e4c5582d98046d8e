/*
 * Starts from the defaults of an account without billing data, overwrites them when a profile
 * exists, then derives the texts and the ratio from whichever bytes resulted.
 */
#include "dashboards/home_figures.h"

#include "billing/format_storage_limit.h"
#include "format/decimal_text.h"

#include <algorithm>
#include <cmath>

namespace quorvantis::dashboards {

HomeFigures HomeFigures::of(const std::optional<billing::BillingInfo>* billing) {
    constexpr double kMebibyte = 1048576.0;
    HomeFigures figures;
    if (billing != nullptr && billing->has_value()) {
        const billing::BillingProfile& profile = (*billing)->profile;
        figures.credits = profile.credits;
        figures.usedBytes = profile.storageUsedBytes;
        figures.limitBytes = profile.storageLimitBytes;
    }
    figures.usedText = framework::DecimalText::fixed(static_cast<double>(figures.usedBytes) / kMebibyte, 1);
    figures.limitText = billing::formatStorageLimit(figures.limitBytes);
    // Doubles let a limit of 0 give infinity, or NaN for 0 / 0, where integers could not; both
    // become 1. 6 GiB used of 5 gives 1.2, clamped to 1.
    const double ratio = static_cast<double>(figures.usedBytes) / static_cast<double>(figures.limitBytes);
    figures.ratio = std::isfinite(ratio) ? std::clamp(ratio, 0.0, 1.0) : 1.0;
    return figures;
}

} // namespace quorvantis::dashboards
