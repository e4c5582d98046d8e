/*
 * Fixes the dimensions, bounds and encoded sizes that key generation, signing and verification
 * share. Sizes that depend on the hash lengths are derived from a parameter set instead.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvantis::identity {

// Dimensions shared by ML-DSA-87 and the older Dilithium5; the two differ only in the hash sizes.
inline constexpr std::int32_t mlDsaQ = 8380417;
inline constexpr int mlDsaN = 256;
inline constexpr int mlDsaD = 13;
inline constexpr int mlDsaK = 8;
inline constexpr int mlDsaL = 7;
inline constexpr int mlDsaEta = 2;
inline constexpr int mlDsaTau = 60;
// 60 * 2 = 120, the largest coefficient that a challenge with 60 entries of 1 or -1 can give when
// multiplied by s1 or s2.
inline constexpr std::int32_t mlDsaBeta = mlDsaTau * mlDsaEta;
inline constexpr int mlDsaOmega = 75;
inline constexpr std::int32_t mlDsaGamma1 = 1 << 19;
// 261888, so 16 intervals of width 2 * 261888 cover q - 1 exactly and w1 fits in 4 bits.
inline constexpr std::int32_t mlDsaGamma2 = (mlDsaQ - 1) / 32;

inline constexpr std::size_t seedBytes = 32;
inline constexpr std::size_t muBytes = 64;
// 256 coefficients of 10 bits; the sizes below follow in the same way from 13, 3, 20 and 4 bits.
inline constexpr std::size_t t1PolyBytes = 320;
inline constexpr std::size_t t0PolyBytes = 416;
inline constexpr std::size_t etaPolyBytes = 96;
inline constexpr std::size_t zPolyBytes = 640;
inline constexpr std::size_t w1PolyBytes = 128;
inline constexpr std::size_t hintBytes = mlDsaOmega + mlDsaK;
inline constexpr std::size_t publicKeyBytes = seedBytes + mlDsaK * t1PolyBytes;

struct MlDsaParameters {
    std::string_view name;
    std::size_t challengeSeedBytes;
    std::size_t trBytes;

    // Gives 64 + 4480 + 83 = 4627 with a 64-byte challenge seed and 4595 with a 32-byte one.
    constexpr std::size_t signatureBytes() const {
        return challengeSeedBytes + mlDsaL * zPolyBytes + hintBytes;
    }
};

inline constexpr MlDsaParameters mlDsa87Parameters{"ML-DSA-87", 64, 64};
inline constexpr MlDsaParameters dilithium5Parameters{"Dilithium level 5 parameters", 32, 32};

} // namespace quorvantis::identity
