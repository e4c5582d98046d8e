#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace quorvantis::backend {

// The JSON object of an anchoring request, read so that its archive, a hundred megabytes of base64, is
// scanned once and never copied: when the body opens with that member, as clients write it, its text is
// taken in place and only the rest goes through the JSON parser; any other body is parsed whole. Both
// ways accept and refuse exactly the same bodies, with the same depth limit.
struct AnchoringBody {
    // Every member but the archive's, whose value may be left as an empty text.
    nlohmann::json members;
    // The "fileBytesB64" text, in the body given or in members; nothing when absent or not a text.
    std::optional<std::string_view> archiveB64;

    // Nothing when the body is not a JSON object or nests too deep. The result may point into body.
    static std::optional<AnchoringBody> read(std::string_view body);
};

} // namespace quorvantis::backend
