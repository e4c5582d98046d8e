/*
 * Looks up one text with a find and a type check, so a missing key or a null gives nothing instead
 * of an exception.
 */
#include "notarisation/models/json_text.h"

namespace quorvantis::notarisation {

std::optional<QString> textIn(const nlohmann::ordered_json& object, const char* key) {
    const auto entry = object.find(key);
    if (entry == object.end() || !entry->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(entry->get<std::string>());
}

} // namespace quorvantis::notarisation
