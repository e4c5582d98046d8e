#pragma once

#include "notarisation/models/anchoring_type.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace quorvantis::billing {
struct BillingInfo;
}
namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::notarisation {

// What both new-notarisation layouts derive at every redraw from the picked files, the anchoring type and
// the user's billing information: the cost, whether it can be paid, whether the vault can take the files,
// and so which warning and which buttons show.
struct NotarisationCostSummary {
    static constexpr double defaultRate = 2.0;
    static constexpr double defaultCredits = 10.0;

    bool anyFile = false;
    bool billingAvailable = false;
    double rate = defaultRate;
    double credits = defaultCredits;
    double cost = 0.0;
    qint64 totalBytes = 0;
    bool hasEnoughCredits = true;
    bool storageExceeded = false;
    qint64 usedBytes = 0;
    qint64 limitBytes = 0;
    double usedFraction = 0.0;
    double projectedFraction = 0.0;

    // billing is null while the information loads, after it failed, or when there is none.
    static NotarisationCostSummary of(const billing::BillingInfo* billing, const QStringList& pickedFiles,
                                      AnchoringType anchoringType,
                                      const std::function<double(double rate)>& computeCost);

    // The red line of a balance short of the cost.
    bool showsBalanceWarning() const { return anyFile && !hasEnoughCredits; }
    // The red line of a vault too small for the files, unless the balance line shows.
    bool showsStorageWarning() const { return anyFile && hasEnoughCredits && storageExceeded; }
    bool startEnabled(bool isProcessing) const {
        return anyFile && !isProcessing && hasEnoughCredits && !storageExceeded;
    }
    bool showsDraftButton() const { return anyFile && !hasEnoughCredits && !storageExceeded; }
    // "<used> Mo / <limit> Mo" in the interface language's figures and unit, used with one decimal and
    // the limit with none.
    QString quotaText(const framework::Localisation& localisation) const;
};

} // namespace quorvantis::notarisation
