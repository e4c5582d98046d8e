#pragma once

#include "ml_dsa_poly.h"

#include <cstdint>
#include <span>

namespace quorvantis::identity {

// Bit packings of keys and signatures: least significant bit first, coefficient after coefficient.
void packT1(std::span<std::uint8_t> out, const MlDsaPoly& poly);
void unpackT1(MlDsaPoly& poly, std::span<const std::uint8_t> in);
void packT0(std::span<std::uint8_t> out, const MlDsaPoly& poly);
void unpackT0(MlDsaPoly& poly, std::span<const std::uint8_t> in);
void packEta(std::span<std::uint8_t> out, const MlDsaPoly& poly);
// False when a coefficient lies outside [-eta, eta] (a packed value of 5 to 7); checked without branching
// on the secret coefficients.
bool unpackEta(MlDsaPoly& poly, std::span<const std::uint8_t> in);
void packZ(std::span<std::uint8_t> out, const MlDsaPoly& poly);
void unpackZ(MlDsaPoly& poly, std::span<const std::uint8_t> in);
void packW1(std::span<std::uint8_t> out, const MlDsaPoly& poly);

// Hints are 0/1 coefficients; the section holds at most omega positions.
void packHints(std::span<std::uint8_t> out, const MlDsaPolyVecK& hints);
// False for a section that is not the one canonical encoding of some hint vector.
bool unpackHints(MlDsaPolyVecK& hints, std::span<const std::uint8_t> in);

} // namespace quorvantis::identity
