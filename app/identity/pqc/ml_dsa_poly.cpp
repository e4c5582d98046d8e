/*
 * Does the polynomial arithmetic modulo q = 8380417 and the rounding that splits coefficients into
 * high and low parts. Products are taken by transforming with ntt, multiplying pointwise and
 * returning through invNttToMont, whose extra factor of 2^32 cancels the one lost in the pointwise
 * step. Additions do not reduce, so callers call reduce or conditionalAddQ where the next step
 * needs a smaller or non-negative value.
 */
#include "ml_dsa_poly.h"

namespace quorvantis::identity {

namespace {

constexpr std::int32_t qInverse = 58728449;        // q^-1 mod 2^32
constexpr std::int32_t montgomeryInverseN = 41978; // 2^64 / 256 mod q

constexpr std::int64_t powMod(std::int64_t base, int exponent) {
    std::int64_t result = 1;
    for (int i = 0; i < exponent; ++i) {
        result = result * base % mlDsaQ;
    }
    return result;
}

// Reverses eight bits, so 1 becomes 128 and zetas[1] is built from 1753^128.
constexpr int bitReverse8(int value) {
    int reversed = 0;
    for (int i = 0; i < 8; ++i) {
        reversed |= ((value >> i) & 1) << (7 - i);
    }
    return reversed;
}

// 1753^bitrev(m) in Montgomery form, centred; index 0 is unused.
constexpr std::array<std::int32_t, mlDsaN> zetas = [] {
    constexpr std::int64_t montgomeryOne = (std::int64_t{1} << 32) % mlDsaQ;
    std::array<std::int32_t, mlDsaN> table{};
    for (int m = 1; m < mlDsaN; ++m) {
        std::int64_t value = powMod(1753, bitReverse8(m)) * montgomeryOne % mlDsaQ;
        // Centring keeps table entries within q / 2 in absolute value, which keeps the butterfly
        // products small.
        if (value > mlDsaQ / 2) {
            value -= mlDsaQ;
        }
        table[m] = static_cast<std::int32_t>(value);
    }
    return table;
}();

// Compares two computed entries with fixed values, so a mistake in the table code stops the build.
static_assert(zetas[1] == 25847 && zetas[2] == -2608894);

} // namespace

// Uses zetas 1 to 255 in rising order. Sums are left unreduced: each of the eight layers adds less
// than q, so inputs below q end below 9q, well within 32 bits.
void ntt(MlDsaPoly& poly) {
    auto& a = poly.coeffs;
    int m = 0;
    for (int len = 128; len > 0; len >>= 1) {
        for (int start = 0; start < mlDsaN; start += 2 * len) {
            const std::int64_t zeta = zetas[++m];
            for (int j = start; j < start + len; ++j) {
                const std::int32_t t = montgomeryReduce(zeta * a[j + len]);
                a[j + len] = a[j] - t;
                a[j] = a[j] + t;
            }
        }
    }
}

// Undoes ntt by walking the layers and zetas backwards, from index 255 to 1. The additions can
// double a value in each of the eight layers, so inputs must be small enough to grow 256 times.
void invNttToMont(MlDsaPoly& poly) {
    auto& a = poly.coeffs;
    int m = mlDsaN;
    for (int len = 1; len < mlDsaN; len <<= 1) {
        for (int start = 0; start < mlDsaN; start += 2 * len) {
            const std::int64_t zeta = -zetas[--m];
            for (int j = start; j < start + len; ++j) {
                const std::int32_t t = a[j];
                a[j] = t + a[j + len];
                a[j + len] = montgomeryReduce(zeta * (t - a[j + len]));
            }
        }
    }
    for (std::int32_t& coefficient : a) {
        // Divides by 256 and leaves the factor 2^32 in one multiplication, which also brings the
        // coefficient back below q in absolute value.
        coefficient = montgomeryReduce(std::int64_t{montgomeryInverseN} * coefficient);
    }
}

// Each result carries a factor of 2^-32, which invNttToMont removes.
void pointwiseMontgomery(MlDsaPoly& out, const MlDsaPoly& a, const MlDsaPoly& b) {
    for (int i = 0; i < mlDsaN; ++i) {
        out.coeffs[i] = montgomeryReduce(std::int64_t{a.coeffs[i]} * b.coeffs[i]);
    }
}

void add(MlDsaPoly& out, const MlDsaPoly& other) {
    for (int i = 0; i < mlDsaN; ++i) {
        out.coeffs[i] += other.coeffs[i];
    }
}

void subtract(MlDsaPoly& out, const MlDsaPoly& other) {
    for (int i = 0; i < mlDsaN; ++i) {
        out.coeffs[i] -= other.coeffs[i];
    }
}

void reduce(MlDsaPoly& poly) {
    for (std::int32_t& coefficient : poly.coeffs) {
        coefficient = reduce32(coefficient);
    }
}

void conditionalAddQ(MlDsaPoly& poly) {
    for (std::int32_t& coefficient : poly.coeffs) {
        // The shift gives all ones for a negative value and zero otherwise, so q is added without
        // a branch: -5 becomes 8380412. Inputs in (-q, q) end in [0, q).
        coefficient += (coefficient >> 31) & mlDsaQ;
    }
}

void shiftLeftD(MlDsaPoly& poly) {
    for (std::int32_t& coefficient : poly.coeffs) {
        // A t1 value is at most 1023, and 1023 * 8192 = 8380416 = q - 1, so such products stay
        // below q.
        coefficient *= 1 << mlDsaD;
    }
}

bool normAtLeast(const MlDsaPoly& poly, std::int32_t bound) {
    // Inputs come from reduce32, so |value| < q - bound and the representative is the centred value.
    bool exceeded = false;
    for (std::int32_t coefficient : poly.coeffs) {
        const std::int32_t magnitude = coefficient < 0 ? -coefficient : coefficient;
        // Scans all coefficients without an early exit, so the time does not show where the bound
        // was reached.
        exceeded |= magnitude >= bound;
    }
    return exceeded;
}

void matrixRowTimes(MlDsaPoly& out, const MlDsaPolyVecL& row, const MlDsaPolyVecL& vector) {
    // Each product is below q in absolute value, so the sum of seven stays far inside 32 bits.
    pointwiseMontgomery(out, row[0], vector[0]);
    // out already holds the first product here, so it must not be one of the polynomials in row or
    // vector.
    for (int j = 1; j < mlDsaL; ++j) {
        for (int i = 0; i < mlDsaN; ++i) {
            out.coeffs[i] += montgomeryReduce(std::int64_t{row[j].coeffs[i]} * vector[j].coeffs[i]);
        }
    }
}

// Splits a value in [0, q) into high * 523776 + low modulo q, with high from 0 to 15. For 600000
// that gives high 1 and low 76224.
std::int32_t decompose(std::int32_t& low, std::int32_t value) {
    std::int32_t high = (value + 127) >> 7;
    // Multiplying and shifting rounds to the nearest multiple of 523776 without a division. The
    // mask turns 16 into 0, so q - 1 gets high 0, and the correction of low below makes it -1.
    high = ((high * 1025 + (1 << 21)) >> 22) & 15;
    low = value - high * 2 * mlDsaGamma2;
    low -= (((mlDsaQ - 1) / 2 - low) >> 31) & mlDsaQ;
    return high;
}

std::int32_t useHint(std::int32_t value, bool hint) {
    std::int32_t low = 0;
    const std::int32_t high = decompose(low, value);
    if (!hint) {
        return high;
    }
    // Moves to the neighbouring interval on the side where low lies, wrapping modulo 16: high 0
    // with low -1 becomes 15.
    return low > 0 ? (high + 1) & 15 : (high - 1) & 15;
}

bool makeHint(std::int32_t low, std::int32_t high) {
    // A low of exactly -261888 belongs to the interval below, except at high 0: there the value is
    // q - 261888, which decompose still rounds to 0, so no hint is needed.
    return low > mlDsaGamma2 || low < -mlDsaGamma2 || (low == -mlDsaGamma2 && high != 0);
}

std::int32_t power2Round(std::int32_t& low, std::int32_t value) {
    // Rounds to the nearest multiple of 8192, with ties going down: 12288 gives 1 and low 4096,
    // while 12289 gives 2 and low -4095.
    const std::int32_t high = (value + (1 << (mlDsaD - 1)) - 1) >> mlDsaD;
    low = value - (high << mlDsaD);
    return high;
}

} // namespace quorvantis::identity
