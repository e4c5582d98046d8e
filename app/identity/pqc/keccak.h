#pragma once

#include <array>
#include <cstdint>

namespace quorvantis::identity {

// 25 lanes of 64 bits, lane index x + 5y.
using KeccakState = std::array<std::uint64_t, 25>;

// The Keccak-f[1600] permutation of FIPS 202, in place.
void keccakF1600(KeccakState& state);

} // namespace quorvantis::identity
