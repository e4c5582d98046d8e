#pragma once

#include "dilithium5_public_key.h"

#include <span>
#include <string_view>

namespace quorvantis::identity {

// Verification of the older Dilithium5 signatures; it cannot sign.
class Dilithium5Engine {
public:
    static constexpr std::size_t signatureBytes = dilithium5Parameters.signatureBytes();

    // Throws std::invalid_argument for text that is not hexadecimal (an odd length included),
    // std::out_of_range for a key that is not 2592 bytes.
    Dilithium5PublicKey parseDilithium5PublicKey(std::string_view hex) const;
    Dilithium5PublicKey parseDilithium5PublicKey(std::span<const std::uint8_t> keyBytes) const;

    // False for anything malformed, a signature text that is not hexadecimal included.
    bool dilithium5VerifyHex(std::span<const std::uint8_t> message, const Dilithium5PublicKey& key,
                             std::string_view signatureHex) const noexcept;
    bool dilithium5Verify(const Dilithium5PublicKey& key, std::span<const std::uint8_t> signature,
                          std::span<const std::uint8_t> message) const noexcept;
};

} // namespace quorvantis::identity
