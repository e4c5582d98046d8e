#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::notarisation {

// The text under key in a JSON object; nothing when the key is absent or holds another kind of value.
std::optional<QString> textIn(const nlohmann::ordered_json& object, const char* key);

} // namespace quorvantis::notarisation
