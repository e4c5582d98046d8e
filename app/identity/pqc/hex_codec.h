#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvantis::identity {

// Even length and only 0-9, a-f, A-F; anything else, an odd final digit included, gives nothing.
std::optional<std::vector<std::uint8_t>> tryDecodeHex(std::string_view text);

// Two lower-case digits per byte, most significant first.
std::string bytesToHex(const std::vector<std::uint8_t>& bytes);

} // namespace quorvantis::identity
