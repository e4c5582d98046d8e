#include "notarisation/screens/notarisation_cost_summary.h"

#include "billing/billing_info.h"
#include "notarisation/screens/picked_files.h"

namespace quorvantis::notarisation {

namespace {

constexpr double kBytesPerMiB = 1048576.0;

} // namespace

NotarisationCostSummary NotarisationCostSummary::of(const billing::BillingInfo* billing,
                                                    const QStringList& pickedFiles,
                                                    AnchoringType anchoringType,
                                                    const std::function<double(double rate)>& computeCost) {
    NotarisationCostSummary summary;
    summary.anyFile = !pickedFiles.isEmpty();
    summary.billingAvailable = billing != nullptr;
    if (billing != nullptr) {
        summary.rate = billing->arweaveRate;
        summary.credits = billing->profile.credits;
    }
    summary.cost = computeCost(summary.rate);
    summary.hasEnoughCredits = summary.credits >= summary.cost;
    summary.totalBytes = picked_files::totalBytes(pickedFiles);
    if (billing != nullptr) {
        summary.usedBytes = billing->profile.storageUsedBytes;
        summary.limitBytes = billing->profile.storageLimitBytes;
        summary.storageExceeded = anchoringType == AnchoringType::fullArchive &&
                                  summary.limitBytes < summary.totalBytes + summary.usedBytes;
        if (summary.limitBytes >= 1) {
            summary.usedFraction = double(summary.usedBytes) / double(summary.limitBytes);
            summary.projectedFraction =
                double(summary.totalBytes + summary.usedBytes) / double(summary.limitBytes);
        }
    }
    return summary;
}

QString NotarisationCostSummary::quotaText() const {
    return QString::number(double(usedBytes) / kBytesPerMiB, 'f', 1) + QStringLiteral(" Mo / ") +
           QString::number(double(limitBytes) / kBytesPerMiB, 'f', 0) + QStringLiteral(" Mo");
}

} // namespace quorvantis::notarisation
