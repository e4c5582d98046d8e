#include "billing/billing_info.h"

#include "errors/format_error.h"
#include "notarisation/models/record_map_reader.h"

namespace quorvantis::billing {

using nlohmann::ordered_json;

namespace {

// The list under key, each element an object; an absent or null list is empty.
template <typename Record, typename Read>
std::vector<Record> listOf(const ordered_json& map, const char* key, Read read) {
    const auto entry = map.find(key);
    if (entry == map.end() || entry->is_null()) {
        return {};
    }
    if (!entry->is_array()) {
        throw framework::FormatError(
            QStringLiteral("Champ « %1 » : liste attendue.").arg(QLatin1String(key)));
    }
    std::vector<Record> records;
    records.reserve(entry->size());
    for (const ordered_json& element : *entry) {
        records.push_back(read(element));
    }
    return records;
}

} // namespace

BillingInfo BillingInfo::fromMap(const ordered_json& map, const QString& untitled) {
    const notarisation::RecordMapReader fields(map);
    BillingInfo info;
    // Read in place: a copy of a deeply nested value would recurse once per level.
    static const ordered_json empty = ordered_json::object();
    const auto profile = map.find("profile");
    info.profile = BillingProfile::fromMap(profile == map.end() || profile->is_null() ? empty : *profile);
    info.consumptions = listOf<CreditConsumption>(map, "consumptions", [&](const ordered_json& element) {
        return CreditConsumption::fromMap(element, untitled);
    });
    info.purchases = listOf<CreditPurchase>(map, "purchases", &CreditPurchase::fromMap);
    info.arweaveRate = fields.real("arweaveRate", kDefaultArweaveRate);
    return info;
}

} // namespace quorvantis::billing
