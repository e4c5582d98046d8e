#pragma once

#include <string_view>

namespace quorvantis::backend {

// Whether text is well-formed UTF-8 (shortest forms, no surrogates, nothing past U+10FFFF): what the JSON
// writer of a reply can carry.
bool isValidUtf8(std::string_view text);

} // namespace quorvantis::backend
