#include "billing/credit_purchase.h"

#include "notarisation/models/record_map_reader.h"

namespace quorvantis::billing {

CreditPurchase CreditPurchase::fromMap(const nlohmann::ordered_json& map) {
    const notarisation::RecordMapReader fields(map);
    // Not kept, but a value of another kind still makes the reply unreadable.
    fields.optionalText("id");
    fields.optionalText("packId");
    fields.optionalText("status");
    CreditPurchase purchase;
    purchase.creditsAdded = fields.real("creditsAdded", 0);
    purchase.amountPaidEur = fields.real("amountPaidEur", 0);
    purchase.timestamp = fields.integer("timestamp", 0);
    return purchase;
}

} // namespace quorvantis::billing
