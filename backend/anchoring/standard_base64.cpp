#include "anchoring/standard_base64.h"

#include <openssl/evp.h>

namespace quorvantis::backend {

namespace {

bool isAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// EVP_DecodeBlock skips white space and accepts padding in the middle; only clean text reaches it.
bool isCanonicalShape(std::string_view text, std::size_t& padding) {
    if (text.size() % 4 != 0) {
        return false;
    }
    padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    for (std::size_t i = 0; i + padding < text.size(); ++i) {
        if (!isAlphabet(text[i])) {
            return false;
        }
    }
    return true;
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
    std::size_t padding = 0;
    if (!isCanonicalShape(text, padding)) {
        return std::nullopt;
    }
    std::string out(text.size() / 4 * 3 + 1, '\0');
    const int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(length) - padding);
    // Bits left over in the last character must be zero, or two texts would give the same bytes.
    if (encode(out) != text) {
        return std::nullopt;
    }
    return out;
}

} // namespace quorvantis::backend
