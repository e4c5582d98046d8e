/*
 * Checks the JSON shape of request parts and hands back the checked value, or throws with the
 * place named in the message. The checks hold no state; onlyKeys builds on object, and callers use
 * it to rule out unknown names before they read members.
 */
#include "documents/request_shape.h"

#include "documents/rest_error.h"

#include <algorithm>
#include <charconv>

namespace quorvantis::backend {

using nlohmann::json;

const json& RequestShape::object(const json& value, std::string_view where) {
    if (!value.is_object()) {
        throw RestError::invalidArgument(std::string(where) + " must be an object");
    }
    return value;
}

// Refuses foreign names but does not demand that the listed ones are present.
void RequestShape::onlyKeys(const json& object, std::initializer_list<std::string_view> keys,
                            std::string_view where) {
    RequestShape::object(object, where);
    for (const auto& item : object.items()) {
        if (std::find(keys.begin(), keys.end(), item.key()) == keys.end()) {
            throw RestError::invalidArgument("Unsupported name \"" + item.key() + "\" in " +
                                             std::string(where));
        }
    }
}

// The reference points into the given object, so it must not outlive it.
const std::string& RequestShape::string(const json& object, const std::string& key, std::string_view where) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        throw RestError::invalidArgument(std::string(where) + "." + key + " must be a string");
    }
    return found->get_ref<const std::string&>();
}

std::int64_t RequestShape::count(const json& value, std::int64_t maximum, std::string_view where) {
    // -1 stands for refused; fractions, 5.0, booleans and null keep it and fail the range check.
    std::int64_t number = -1;
    if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
        // Compared unsigned because 18446744073709551615 would convert to -1; this needs a maximum
        // that is not negative.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(maximum)) {
            number = -1;
        }
    } else if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // Parsing "12a" stops after 12 without an error, so the end position is checked as well.
        if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
            number = -1;
        }
    }
    if (number < 0 || number > maximum) {
        throw RestError::invalidArgument(std::string(where) + " must be a whole number from 0 to " +
                                         std::to_string(maximum));
    }
    return number;
}

} // namespace quorvantis::backend
