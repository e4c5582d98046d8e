#pragma once

#include "ml_dsa_parameters.h"

#include <array>
#include <cstdint>

namespace quorvantis::identity {

// One polynomial of Z_q[X]/(X^256 + 1); coefficients are signed and only loosely reduced between steps.
struct MlDsaPoly {
    std::array<std::int32_t, mlDsaN> coeffs{};
};

template <std::size_t Count> using MlDsaPolyVec = std::array<MlDsaPoly, Count>;
using MlDsaPolyVecL = MlDsaPolyVec<mlDsaL>;
using MlDsaPolyVecK = MlDsaPolyVec<mlDsaK>;
using MlDsaMatrix = std::array<MlDsaPolyVecL, mlDsaK>;

inline constexpr std::int32_t mlDsaQInverse = 58728449; // q^-1 mod 2^32

// value * 2^-32 mod q, for |value| < 2^31 q; the result lies in (-q, q).
inline std::int32_t montgomeryReduce(std::int64_t value) {
    const auto t = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) *
                                             static_cast<std::uint32_t>(mlDsaQInverse));
    return static_cast<std::int32_t>((value - static_cast<std::int64_t>(t) * mlDsaQ) >> 32);
}

// A representative of value mod q in [-6283009, 6283008].
inline std::int32_t reduce32(std::int32_t value) {
    const std::int32_t t = (value + (1 << 22)) >> 23;
    return value - t * mlDsaQ;
}

// Forward NTT; output in bit-reversed order, coefficients below 9q in absolute value.
void ntt(MlDsaPoly& poly);
// Inverse NTT that also multiplies by the Montgomery factor 2^32.
void invNttToMont(MlDsaPoly& poly);

void pointwiseMontgomery(MlDsaPoly& out, const MlDsaPoly& a, const MlDsaPoly& b);
void add(MlDsaPoly& out, const MlDsaPoly& other);
void subtract(MlDsaPoly& out, const MlDsaPoly& other);
void reduce(MlDsaPoly& poly);
void conditionalAddQ(MlDsaPoly& poly);
void shiftLeftD(MlDsaPoly& poly);
// True when some coefficient, read as a centred value, has an absolute value of bound or more.
bool normAtLeast(const MlDsaPoly& poly, std::int32_t bound);

// Row by vector in the NTT domain: the sum of the pointwise products.
void matrixRowTimes(MlDsaPoly& out, const MlDsaPolyVecL& row, const MlDsaPolyVecL& vector);

// High and low parts of a value in [0, q) for 2*gamma2; returns the high part.
std::int32_t decompose(std::int32_t& low, std::int32_t value);
std::int32_t useHint(std::int32_t value, bool hint);
// Whether adding low to the decomposed value changes its high part (low in centred form).
bool makeHint(std::int32_t low, std::int32_t high);
// Splits a value in [0, q) into high * 2^13 + low with low in (-4096, 4096]; returns the high part.
std::int32_t power2Round(std::int32_t& low, std::int32_t value);

template <std::size_t Count> void nttAll(MlDsaPolyVec<Count>& vector) {
    for (MlDsaPoly& poly : vector) {
        ntt(poly);
    }
}

} // namespace quorvantis::identity
