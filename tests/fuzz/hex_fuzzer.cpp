// Hex texts (keys and fingerprints): bytes for an even run of hex digits, nothing otherwise, and the bytes
// give back the text in lower case.
#include "fuzz_input.h"
#include "hex_codec.h"

#include <algorithm>
#include <cctype>

using namespace quorvantis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    const auto bytes = identity::tryDecodeHex(text);
    const bool isHex = size % 2 == 0 && std::all_of(text.begin(), text.end(), [](char c) {
                           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                       });
    fuzz::require(bytes.has_value() == isHex, "exactly the even runs of hex digits decode");
    if (bytes) {
        std::string lower(text);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        fuzz::require(identity::bytesToHex(*bytes) == lower, "the bytes give back the text");
    }
    return 0;
}
