#pragma once

#include "ml_dsa_key_pair.h"
#include "ml_dsa_parameters.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quorvantis::identity {

// ML-DSA-87 (FIPS 204). Stateless: calls may run on several threads at once.
class MlDsa87Engine {
public:
    static constexpr std::size_t publicKeyBytes = quorvantis::identity::publicKeyBytes;
    static constexpr std::size_t secretKeyBytes =
        2 * seedBytes + 64 + (mlDsaL + mlDsaK) * etaPolyBytes + mlDsaK * t0PolyBytes;
    static constexpr std::size_t signatureBytes = mlDsa87Parameters.signatureBytes();
    static constexpr std::size_t rndBytes = 32;

    // Throws std::invalid_argument "Seed must be 32 bytes".
    MlDsaKeyPair mlDsa87KeyGen(std::span<const std::uint8_t> seed) const;

    // Hedged signing under the empty context with fresh randomness. Every signing form throws
    // std::out_of_range for a secret key that is not 4896 bytes or whose s1 or s2 has a coefficient
    // outside [-2, 2].
    std::vector<std::uint8_t> mlDsa87Sign(std::span<const std::uint8_t> secretKey,
                                          std::span<const std::uint8_t> message) const;

    // Signing with the caller's randomness and context; all-zero rnd gives the deterministic variant.
    std::vector<std::uint8_t> signWithRandomness(std::span<const std::uint8_t> secretKey,
                                                 std::span<const std::uint8_t> message,
                                                 std::span<const std::uint8_t> context,
                                                 std::span<const std::uint8_t> rnd) const;

    // The internal signing step over a ready message representative mu.
    std::vector<std::uint8_t> signMu(std::span<const std::uint8_t> secretKey,
                                     std::span<const std::uint8_t> mu,
                                     std::span<const std::uint8_t> rnd) const;

    bool mlDsa87Verify(std::span<const std::uint8_t> publicKey, std::span<const std::uint8_t> message,
                       std::span<const std::uint8_t> signature) const noexcept;
    bool verifyWithContext(std::span<const std::uint8_t> publicKey, std::span<const std::uint8_t> message,
                           std::span<const std::uint8_t> signature,
                           std::span<const std::uint8_t> context) const noexcept;
    bool verifyMu(std::span<const std::uint8_t> publicKey, std::span<const std::uint8_t> mu,
                  std::span<const std::uint8_t> signature) const noexcept;
    bool mlDsa87VerifyHex(std::span<const std::uint8_t> message, std::string_view publicKeyHex,
                          std::string_view signatureHex) const noexcept;
};

} // namespace quorvantis::identity
