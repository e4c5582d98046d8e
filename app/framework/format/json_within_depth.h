#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace quorvantis::framework {

// Deeper than any document the client writes or reads. Copying, writing or walking a JSON value recurses
// once per level, so a text nested deeper is refused before its value is built.
inline constexpr int kMaxJsonDepth = 64;

// The value of text, or a discarded value when text does not parse or an array or object in it lies
// deeper than kMaxJsonDepth levels (the outermost one is at level 1).
template <typename Json> Json parseJsonWithinDepth(const std::string& text) {
    bool tooDeep = false;
    Json value = Json::parse(
        text,
        [&tooDeep](int enclosing, typename Json::parse_event_t event, Json&) {
            const bool opens =
                event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
            tooDeep = tooDeep || (opens && enclosing >= kMaxJsonDepth);
            return !tooDeep;
        },
        false);
    return tooDeep ? Json(Json::value_t::discarded) : value;
}

} // namespace quorvantis::framework
