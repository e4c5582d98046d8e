#pragma once

#include <cstdint>
#include <vector>

namespace quorvantis::identity {

// Encoded keys as the engine produces them.
struct MlDsaKeyPair {
    std::vector<std::uint8_t> publicKey;
    std::vector<std::uint8_t> secretKey;
};

} // namespace quorvantis::identity
