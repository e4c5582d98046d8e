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

std::int32_t montgomeryReduce(std::int64_t value);
std::int32_t reduce32(std::int32_t value);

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
