/*
 * Reads and writes the audit as a JSON object whose keys come in a fixed order, the five required
 * ones first and the known sources after them.
 */
#include "web_capture/models/web_constat_audit_report.h"

#include "web_capture/models/web_constat_map_reader.h"

#include <utility>

namespace quorvantis::web_capture {

WebConstatAuditReport WebConstatAuditReport::fromMap(const nlohmann::ordered_json& map) {
    const WebConstatMapReader reader(map);
    // The values are matched to the fields by position, so this order must follow the declaration.
    // Swapping two neighbouring texts would still compile and would put each in the other's field.
    return {
        reader.text("ipAddress"),         reader.integer("ntpOffsetMs"),
        reader.boolean("proxyDetected"),  reader.text("osInfo"),
        reader.text("capturedAt"),        reader.optionalText("ipLookupUrl"),
        reader.optionalText("ntpServer"), reader.optionalText("proxyMethod"),
        reader.optionalText("osSource"),
    };
}

nlohmann::ordered_json WebConstatAuditReport::toMap() const {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["ipAddress"] = ipAddress.toStdString();
    // The required values are written even when they are 0, false or empty, since fromMap needs
    // their keys.
    map["ntpOffsetMs"] = ntpOffsetMs;
    map["proxyDetected"] = proxyDetected;
    map["osInfo"] = osInfo.toStdString();
    map["capturedAt"] = capturedAt.toStdString();
    // Only when known, so an older audit keeps its bytes.
    const std::pair<const char*, const std::optional<QString>&> sources[] = {{"ipLookupUrl", ipLookupUrl},
                                                                             {"ntpServer", ntpServer},
                                                                             {"proxyMethod", proxyMethod},
                                                                             {"osSource", osSource}};
    // The pairs refer to the members without copying them, and their order in the table is the
    // order of the keys.
    for (const auto& [key, value] : sources) {
        if (value) {
            map[key] = value->toStdString();
        }
    }
    return map;
}

} // namespace quorvantis::web_capture
