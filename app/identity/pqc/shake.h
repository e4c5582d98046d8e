#pragma once

#include "keccak.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvantis::identity {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int shake128Rate = 168;
inline constexpr int shake256Rate = 136;

// Throws std::invalid_argument unless rateBytes is a multiple of 8 between 8 and 192.
void checkShakeRate(int rateBytes);

// Absorbs the whole input with the SHAKE padding; the state is then ready to be squeezed.
void absorbShake(KeccakState& state, std::span<const std::uint8_t> input, int rateBytes);

// Fills out (at most one rate) from the start of the state, lanes little-endian.
void extractShakeBlock(const KeccakState& state, std::span<std::uint8_t> out);

Bytes shakeDigest(std::span<const std::uint8_t> input, int rateBytes, long long outLen);
Bytes shake256(std::span<const std::uint8_t> input, long long outLen = 64);
Bytes shake128(std::span<const std::uint8_t> input, long long outLen);

// One-shot SHAKE256 into a caller buffer, for the hot paths that know their output size.
void shake256Into(std::span<const std::uint8_t> input, std::span<std::uint8_t> out);

} // namespace quorvantis::identity
