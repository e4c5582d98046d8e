#pragma once

#include "dilithium5_engine.h"
#include "ml_dsa_87_engine.h"

#include <cstdint>
#include <span>
#include <string>

namespace quorvantis::backend {

// Checks the post-quantum signature a client made over a fingerprint's 32 bytes, by algorithm id:
// "ML-DSA-87", or the older "Crystals-Dilithium-5", which an absent or empty id also means.
class ProofSignatureVerifier {
public:
    static constexpr char kMlDsa87[] = "ML-DSA-87";
    static constexpr char kDilithium5[] = "Crystals-Dilithium-5";

    // False for an unknown algorithm and for keys or signatures that are not well-formed hex.
    bool verify(const std::string& algorithm, std::span<const std::uint8_t> message,
                const std::string& publicKeyHex, const std::string& signatureHex) const;

private:
    identity::MlDsa87Engine m_mlDsa87;
    identity::Dilithium5Engine m_dilithium5;
};

} // namespace quorvantis::backend
