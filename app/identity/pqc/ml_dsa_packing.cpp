/*
 * Converts polynomials to and from the fixed-width bit strings of keys and signatures. Two
 * templates do the bit work, and the wrappers choose the width and map signed coefficients to
 * non-negative values by subtracting them from an upper bound. Hints are stored differently, as a
 * list of positions followed by running totals. Decoding reports failure only where a bit pattern
 * can be invalid, in the eta and hint forms.
 */
#include "ml_dsa_packing.h"

#include <algorithm>

namespace quorvantis::identity {

namespace {

// Writes count-bit values, least significant bit first.
template <int Bits, typename Value> void packBits(std::span<std::uint8_t> out, Value value) {
    std::uint64_t buffer = 0;
    int filled = 0;
    std::size_t position = 0;
    for (int i = 0; i < mlDsaN; ++i) {
        buffer |= static_cast<std::uint64_t>(value(i)) << filled;
        filled += Bits;
        while (filled >= 8) {
            out[position++] = static_cast<std::uint8_t>(buffer);
            buffer >>= 8;
            filled -= 8;
        }
    }
}

// Reads exactly 32 * Bits bytes without checking the span, so callers must pass a full section.
// With 10 bits it loads two bytes, takes 10 bits and keeps 6 for the next value.
template <int Bits, typename Store> void unpackBits(std::span<const std::uint8_t> in, Store store) {
    std::uint64_t buffer = 0;
    int filled = 0;
    std::size_t position = 0;
    constexpr std::uint64_t mask = (std::uint64_t{1} << Bits) - 1;
    for (int i = 0; i < mlDsaN; ++i) {
        while (filled < Bits) {
            buffer |= std::uint64_t{in[position++]} << filled;
            filled += 8;
        }
        store(i, static_cast<std::int32_t>(buffer & mask));
        buffer >>= Bits;
        filled -= Bits;
    }
}

} // namespace

void packT1(std::span<std::uint8_t> out, const MlDsaPoly& poly) {
    packBits<10>(out, [&](int i) { return poly.coeffs[i]; });
}

void unpackT1(MlDsaPoly& poly, std::span<const std::uint8_t> in) {
    unpackBits<10>(in, [&](int i, std::int32_t value) { poly.coeffs[i] = value; });
}

void packT0(std::span<std::uint8_t> out, const MlDsaPoly& poly) {
    // Maps t0 from [-4095, 4096] to 0 to 8191, which exactly fills 13 bits.
    packBits<13>(out, [&](int i) { return (1 << (mlDsaD - 1)) - poly.coeffs[i]; });
}

void unpackT0(MlDsaPoly& poly, std::span<const std::uint8_t> in) {
    unpackBits<13>(in, [&](int i, std::int32_t value) { poly.coeffs[i] = (1 << (mlDsaD - 1)) - value; });
}

void packEta(std::span<std::uint8_t> out, const MlDsaPoly& poly) {
    // Maps 2 to 0 and -2 to 4, leaving 5 to 7 unused.
    packBits<3>(out, [&](int i) { return mlDsaEta - poly.coeffs[i]; });
}

bool unpackEta(MlDsaPoly& poly, std::span<const std::uint8_t> in) {
    std::int32_t outside = 0;
    unpackBits<3>(in, [&](int i, std::int32_t value) {
        poly.coeffs[i] = mlDsaEta - value;
        // ORing keeps a sign bit once set: a packed 5 gives 4 - 5 = -1, and the result stays
        // negative to the end.
        outside |= 2 * mlDsaEta - value; // negative exactly for values above 2 eta
    });
    return outside >= 0;
}

void packZ(std::span<std::uint8_t> out, const MlDsaPoly& poly) {
    packBits<20>(out, [&](int i) { return mlDsaGamma1 - poly.coeffs[i]; });
}

void unpackZ(MlDsaPoly& poly, std::span<const std::uint8_t> in) {
    // Every 20-bit value decodes to something in [-524287, 524288], so a tighter bound on z must
    // be tested separately.
    unpackBits<20>(in, [&](int i, std::int32_t value) { poly.coeffs[i] = mlDsaGamma1 - value; });
}

void packW1(std::span<std::uint8_t> out, const MlDsaPoly& poly) {
    packBits<4>(out, [&](int i) { return poly.coeffs[i]; });
}

// Hints at 3 and 10 in polynomial 0 and at 5 in polynomial 2 give positions 3, 10, 5 and totals 2,
// 2, 3, with the last total repeated to the end. More than 75 hints would run into the totals.
void packHints(std::span<std::uint8_t> out, const MlDsaPolyVecK& hints) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    std::size_t written = 0;
    for (int i = 0; i < mlDsaK; ++i) {
        for (int j = 0; j < mlDsaN; ++j) {
            if (hints[i].coeffs[j] != 0) {
                out[written++] = static_cast<std::uint8_t>(j);
            }
        }
        out[mlDsaOmega + i] = static_cast<std::uint8_t>(written);
    }
}

// After a false result hints may be partly filled and must not be used.
bool unpackHints(MlDsaPolyVecK& hints, std::span<const std::uint8_t> in) {
    hints = {};
    std::size_t previousTotal = 0;
    for (int i = 0; i < mlDsaK; ++i) {
        const std::size_t total = in[mlDsaOmega + i];
        // Totals may not fall or pass 75, which also keeps the position reads below inside their
        // area.
        if (total < previousTotal || total > static_cast<std::size_t>(mlDsaOmega)) {
            return false;
        }
        for (std::size_t j = previousTotal; j < total; ++j) {
            // Positions must rise strictly within a polynomial, which rules out duplicates and
            // reordering; the first may be lower than the last one of the polynomial before.
            if (j > previousTotal && in[j] <= in[j - 1]) {
                return false;
            }
            hints[i].coeffs[in[j]] = 1;
        }
        previousTotal = total;
    }
    // Unused positions must be zero, or one hint vector would have several encodings.
    for (std::size_t j = previousTotal; j < static_cast<std::size_t>(mlDsaOmega); ++j) {
        if (in[j] != 0) {
            return false;
        }
    }
    return true;
}

} // namespace quorvantis::identity
