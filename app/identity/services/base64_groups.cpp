/*
 * Maps characters to six-bit values through a table built at compile time and packs four of them
 * into three bytes. Bad characters do not stop the loop; they leave a mark that is tested once at
 * the end.
 */
#include "identity/services/base64_groups.h"

#include <array>
#include <cstdint>

namespace quorvantis::identity {

namespace {

// The value of each character of the standard alphabet; kNotBase64 for every other byte.
constexpr unsigned char kNotBase64 = 0x80;
constexpr std::array<unsigned char, 256> kBase64Values = [] {
    std::array<unsigned char, 256> values{};
    values.fill(kNotBase64);
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (unsigned char value = 0; value < 64; ++value) {
        values[static_cast<unsigned char>(alphabet[value])] = value;
    }
    return values;
}();

} // namespace

bool decodeBase64Groups(QByteArrayView text, char* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    unsigned char invalid = 0;
    // Characters after the last whole group are skipped without a failure, so the caller must
    // check the length.
    for (qsizetype i = 0; i + 4 <= text.size(); i += 4) {
        const unsigned char a = kBase64Values[in[i]], b = kBase64Values[in[i + 1]],
                            c = kBase64Values[in[i + 2]], d = kBase64Values[in[i + 3]];
        // Alphabet values stay below 64, so bit 0x80 appears here only through a byte outside the
        // alphabet.
        invalid |= a | b | c | d;
        // "TWFu" has the values 19, 22, 5 and 46, which join to 0x4D616E, the bytes of "Man".
        const std::uint32_t group =
            std::uint32_t(a) << 18 | std::uint32_t(b) << 12 | std::uint32_t(c) << 6 | d;
        *bytes++ = static_cast<unsigned char>(group >> 16);
        *bytes++ = static_cast<unsigned char>(group >> 8);
        *bytes++ = static_cast<unsigned char>(group);
    }
    return (invalid & kNotBase64) == 0;
}

} // namespace quorvantis::identity
