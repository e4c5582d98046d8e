#pragma once

#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::backend {

// A member of a control body that sets a value of type T or clears it with null: out stays none when the
// member is absent; false when it has another type.
template <typename T, typename IsOfType>
bool readNullable(const nlohmann::json& body, const char* key, IsOfType isOfType,
                  std::optional<std::optional<T>>& out) {
    const auto it = body.find(key);
    if (it == body.end()) {
        return true;
    }
    if (it->is_null()) {
        out.emplace(std::nullopt);
        return true;
    }
    if (!isOfType(*it)) {
        return false;
    }
    out.emplace(it->template get<T>());
    return true;
}

inline bool isJsonText(const nlohmann::json& value) {
    return value.is_string();
}

inline bool isJsonInteger(const nlohmann::json& value) {
    return value.is_number_integer();
}

inline bool isJsonBoolean(const nlohmann::json& value) {
    return value.is_boolean();
}

} // namespace quorvantis::backend
