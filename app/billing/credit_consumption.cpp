#include "billing/credit_consumption.h"

#include "notarisation/models/record_map_reader.h"

namespace quorvantis::billing {

CreditConsumption CreditConsumption::fromMap(const nlohmann::ordered_json& map, const QString& untitled) {
    const notarisation::RecordMapReader fields(map);
    // Not kept, but a value of another kind still makes the reply unreadable.
    fields.optionalText("id");
    fields.optionalText("fileName");
    fields.optionalInteger("size");
    CreditConsumption consumption;
    consumption.title = fields.text("title", untitled);
    consumption.anchoringType = fields.text("anchoringType", QString());
    consumption.cost = fields.real("cost", 0);
    consumption.timestamp = fields.integer("timestamp", 0);
    return consumption;
}

} // namespace quorvantis::billing
