#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quorvantis::backend {

// Checks on the JSON shape of a request; each throws RestError (INVALID_ARGUMENT) naming `where`.
class RequestShape {
public:
    static const nlohmann::json& object(const nlohmann::json& value, std::string_view where);
    // Unknown names are refused rather than ignored, so an option this store lacks never passes silently.
    static void onlyKeys(const nlohmann::json& object, std::initializer_list<std::string_view> keys,
                         std::string_view where);
    static const std::string& string(const nlohmann::json& object, const std::string& key,
                                     std::string_view where);
    // A JSON number or a decimal string (how 64-bit integers travel), between 0 and `maximum`.
    static std::int64_t count(const nlohmann::json& value, std::int64_t maximum, std::string_view where);
};

} // namespace quorvantis::backend
