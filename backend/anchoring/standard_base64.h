#pragma once

#include <array>
#include <functional>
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
    // The same check, then the bytes handed to part piece by piece, so a large text is never decoded
    // into one more buffer of its size; false, before any piece, when the text is not canonical.
    static bool decodeEach(std::string_view text, const std::function<void(std::string_view)>& part);
    // One of the 64 characters, "=" not included; looked up, as a hundred megabytes of text go through it.
    static bool isAlphabet(char c) { return kAlphabet[static_cast<unsigned char>(c)]; }

private:
    static constexpr std::array<bool, 256> kAlphabet = [] {
        std::array<bool, 256> in{};
        for (const char c :
             std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")) {
            in[static_cast<unsigned char>(c)] = true;
        }
        return in;
    }();
};

} // namespace quorvantis::backend
