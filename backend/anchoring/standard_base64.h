#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvantis::backend {

// Standard base64 with padding (RFC 4648, section 4), as archives and tokens travel in JSON bodies.
class StandardBase64 {
public:
    static std::string encode(std::string_view bytes);
    // Nothing unless the text is canonical: a multiple of 4 characters from the alphabet, "=" only at the
    // end.
    static std::optional<std::string> decode(std::string_view text);
};

} // namespace quorvantis::backend
