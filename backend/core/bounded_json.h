#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace quorvantis::backend {

// Deep enough for any request the services take (a document nests at most 20 values, three levels each).
inline constexpr int kMaxJsonDepth = 128;

// Whether no array or object of the text lies deeper than kMaxJsonDepth; exact for every valid JSON text.
bool nestsWithinJsonDepth(std::string_view text);

// The JSON value of a request body, or nothing when it is malformed or nested deeper than kMaxJsonDepth:
// copying, dumping or walking such a value recurses once per level and would overflow the worker's stack,
// so it is refused before it is built.
template <typename Json = nlohmann::json> std::optional<Json> parseBoundedJson(std::string_view text) {
    if (!nestsWithinJsonDepth(text)) {
        return std::nullopt;
    }
    auto value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

} // namespace quorvantis::backend
