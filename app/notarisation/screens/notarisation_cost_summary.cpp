/*
 * Derives the figures and flags that the layouts show, from the billing data, the picked files and
 * the anchoring type. of() fills a fresh summary in one pass, and the inline predicates of the
 * struct then combine its flags.
 */
#include "notarisation/screens/notarisation_cost_summary.h"

#include "billing/billing_info.h"
#include "localisation/localisation.h"
#include "notarisation/screens/notarisation_figures.h"
#include "notarisation/screens/picked_files.h"

namespace quorvantis::notarisation {

NotarisationCostSummary NotarisationCostSummary::of(const billing::BillingInfo* billing,
                                                    const QStringList& pickedFiles,
                                                    AnchoringType anchoringType,
                                                    const std::function<double(double rate)>& computeCost) {
    NotarisationCostSummary summary;
    summary.anyFile = !pickedFiles.isEmpty();
    summary.billingAvailable = billing != nullptr;
    // Without billing data the defaults stay: a rate of 2 and 10 credits. A cost of 10 then still
    // counts as payable, and 11 does not.
    if (billing != nullptr) {
        summary.rate = billing->arweaveRate;
        summary.credits = billing->profile.credits;
    }
    // The rate must be settled before this call, since it is passed on to the cost function.
    summary.cost = computeCost(summary.rate);
    summary.hasEnoughCredits = summary.credits >= summary.cost;
    summary.totalBytes = picked_files::totalBytes(pickedFiles);
    if (billing != nullptr) {
        summary.usedBytes = billing->profile.storageUsedBytes;
        summary.limitBytes = billing->profile.storageLimitBytes;
        // Only a full archive can exceed the quota, and an exact fit is accepted. With a limit of
        // 100, 60 used and 50 picked, 110 is too much.
        summary.storageExceeded = anchoringType == AnchoringType::fullArchive &&
                                  summary.limitBytes < summary.totalBytes + summary.usedBytes;
        // Avoids dividing by zero; both fractions then stay 0. They are not capped: the same
        // figures give 0.6 and 1.1.
        if (summary.limitBytes >= 1) {
            summary.usedFraction = double(summary.usedBytes) / double(summary.limitBytes);
            summary.projectedFraction =
                double(summary.totalBytes + summary.usedBytes) / double(summary.limitBytes);
        }
    }
    return summary;
}

QString NotarisationCostSummary::quotaText(const framework::Localisation& localisation) const {
    const QString& language = localisation.language();
    return localisation.tr(
               "ui.new_notarisation_desktop_layout.mo",
               {{QStringLiteral("size"), NotarisationFigures::mebibytes(usedBytes, 1, language)}}) +
           QStringLiteral(" / ") +
           localisation.tr(
               "ui.new_notarisation_desktop_layout.mo",
               {{QStringLiteral("size"), NotarisationFigures::mebibytes(limitBytes, 0, language)}});
}

} // namespace quorvantis::notarisation
