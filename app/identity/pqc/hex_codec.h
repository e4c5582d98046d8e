#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvantis::identity {

// Strict form: even length and only 0-9, a-f, A-F; anything else gives nothing.
std::optional<std::vector<std::uint8_t>> tryDecodeHex(std::string_view text);

// Lenient form of the older records: pairs from the start, a final single digit is a byte of its own;
// a piece that is not hexadecimal throws std::invalid_argument.
std::vector<std::uint8_t> decodeHexPieces(std::string_view text);

// Two lower-case digits per byte, most significant first.
std::string bytesToHex(const std::vector<std::uint8_t>& bytes);

} // namespace quorvantis::identity
