#pragma once

#include <QtGlobal>
#include <nlohmann/json.hpp>

namespace quorvantis::billing {

// Credits the user bought, as one element of "purchases".
struct CreditPurchase {
    double creditsAdded = 0;
    double amountPaidEur = 0;
    // Milliseconds since the Unix epoch.
    qint64 timestamp = 0;

    // "id", "packId" and "status" must be texts when present, though none of them is kept.
    static CreditPurchase fromMap(const nlohmann::ordered_json& map);

    bool operator==(const CreditPurchase&) const = default;
};

} // namespace quorvantis::billing
