#include "billing/credit_consumption.h"

#include "billing/billing_field_reader.h"

namespace quorvantis::billing {

CreditConsumption CreditConsumption::fromMap(const nlohmann::ordered_json& map, const QString& untitled) {
    const BillingFieldReader fields(map);
    fields.requireTextOrAbsent("id");
    fields.requireTextOrAbsent("fileName");
    fields.requireIntegerOrAbsent("size");
    CreditConsumption consumption;
    consumption.title = fields.text("title", untitled);
    consumption.anchoringType = fields.text("anchoringType", QString());
    consumption.cost = fields.real("cost", 0);
    consumption.timestamp = fields.integer("timestamp", 0);
    return consumption;
}

} // namespace quorvantis::billing
