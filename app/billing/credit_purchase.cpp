#include "billing/credit_purchase.h"

#include "billing/billing_field_reader.h"

namespace quorvantis::billing {

CreditPurchase CreditPurchase::fromMap(const nlohmann::ordered_json& map) {
    const BillingFieldReader fields(map);
    fields.requireTextOrAbsent("id");
    fields.requireTextOrAbsent("packId");
    fields.requireTextOrAbsent("status");
    CreditPurchase purchase;
    purchase.creditsAdded = fields.real("creditsAdded", 0);
    purchase.amountPaidEur = fields.real("amountPaidEur", 0);
    purchase.timestamp = fields.integer("timestamp", 0);
    return purchase;
}

} // namespace quorvantis::billing
