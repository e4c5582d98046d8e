#pragma once

#include "ml_dsa_poly.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace quorvantis::identity {

// Samplers shared by both verifiers. Shake makes the SHAKE byte streams (shake128 / shake256 of an input,
// each with nextByte and nextBytes).

// Uniform coefficients in [0, q) straight in the NTT domain, from 3-byte little-endian candidates.
template <typename Reader> void sampleUniformNtt(MlDsaPoly& poly, Reader& reader) {
    int filled = 0;
    std::array<std::uint8_t, 168> block{};
    while (filled < mlDsaN) {
        reader.nextBytes(std::span(block));
        for (std::size_t i = 0; i + 3 <= block.size() && filled < mlDsaN; i += 3) {
            const std::int32_t candidate =
                static_cast<std::int32_t>(block[i] | (block[i + 1] << 8) | (block[i + 2] << 16)) & 0x7FFFFF;
            if (candidate < mlDsaQ) {
                poly.coeffs[filled++] = candidate;
            }
        }
    }
}

// A of rows 0..k-1 and columns 0..l-1; entry (r, s) is sampled from rho || s || r.
template <typename Shake>
void expandMatrix(MlDsaMatrix& matrix, std::span<const std::uint8_t> rho, Shake& shake) {
    std::array<std::uint8_t, seedBytes + 2> input{};
    std::copy(rho.begin(), rho.begin() + seedBytes, input.begin());
    for (int r = 0; r < mlDsaK; ++r) {
        for (int s = 0; s < mlDsaL; ++s) {
            input[seedBytes] = static_cast<std::uint8_t>(s);
            input[seedBytes + 1] = static_cast<std::uint8_t>(r);
            auto reader = shake.shake128(input);
            sampleUniformNtt(matrix[r][s], reader);
        }
    }
}

// The challenge: tau coefficients of +-1, the rest 0, from a SHAKE256 stream over the challenge seed.
template <typename Shake>
void sampleInBall(MlDsaPoly& challenge, std::span<const std::uint8_t> seed, Shake& shake) {
    auto reader = shake.shake256(seed);
    std::array<std::uint8_t, 8> signBytes{};
    reader.nextBytes(std::span(signBytes));
    std::uint64_t signs = 0;
    for (int i = 7; i >= 0; --i) {
        signs = (signs << 8) | signBytes[i];
    }
    challenge = {};
    for (int i = mlDsaN - mlDsaTau; i < mlDsaN; ++i) {
        int b = 0;
        do {
            b = reader.nextByte();
        } while (b > i);
        challenge.coeffs[i] = challenge.coeffs[b];
        challenge.coeffs[b] = 1 - 2 * static_cast<std::int32_t>(signs & 1);
        signs >>= 1;
    }
}

} // namespace quorvantis::identity
