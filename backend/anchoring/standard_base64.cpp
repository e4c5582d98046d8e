#include "anchoring/standard_base64.h"

#include <algorithm>
#include <openssl/evp.h>

namespace quorvantis::backend {

namespace {

// Characters of text decoded at a time: a multiple of four, small enough to stay in the cache.
constexpr std::size_t kPieceChars = std::size_t{64} << 10;

// EVP_DecodeBlock skips white space and accepts padding in the middle; only clean text reaches it.
bool isCanonicalShape(std::string_view text, std::size_t& padding) {
    if (text.size() % 4 != 0) {
        return false;
    }
    padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    return std::all_of(text.begin(), text.end() - static_cast<std::ptrdiff_t>(padding),
                       StandardBase64::isAlphabet);
}

// The bytes of clean text whose length is a multiple of four, with the padding's bytes still counted.
std::size_t decodeBlock(std::string_view text, unsigned char* out) {
    return static_cast<std::size_t>(EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(text.data()),
                                                    static_cast<int>(text.size())));
}

// Bits left over in the last character must be zero, or two texts would give the same bytes; only the
// last quantum can have any.
bool lastQuantumIsCanonical(std::string_view text, std::size_t padding) {
    if (text.empty()) {
        return true;
    }
    const std::string_view last = text.substr(text.size() - 4);
    unsigned char bytes[3];
    const std::size_t length = decodeBlock(last, bytes) - padding;
    return StandardBase64::encode(std::string_view(reinterpret_cast<const char*>(bytes), length)) == last;
}

} // namespace

std::string StandardBase64::encode(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::optional<std::string> StandardBase64::decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    if (!decodeEach(text, [&out](std::string_view part) { out += part; })) {
        return std::nullopt;
    }
    return out;
}

bool StandardBase64::decodeEach(std::string_view text, const std::function<void(std::string_view)>& part) {
    std::size_t padding = 0;
    if (!isCanonicalShape(text, padding) || !lastQuantumIsCanonical(text, padding)) {
        return false;
    }
    std::string buffer(kPieceChars / 4 * 3, '\0');
    auto* out = reinterpret_cast<unsigned char*>(buffer.data());
    for (std::size_t offset = 0; offset < text.size(); offset += kPieceChars) {
        const std::string_view piece = text.substr(offset, kPieceChars);
        std::size_t length = decodeBlock(piece, out);
        if (offset + piece.size() == text.size()) {
            length -= padding;
        }
        part(std::string_view(buffer.data(), length));
    }
    return true;
}

} // namespace quorvantis::backend
