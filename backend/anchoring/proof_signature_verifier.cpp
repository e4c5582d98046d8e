/*
 * Chooses the signature engine by algorithm id and passes it the message with the hex key and
 * signature. An id that names neither scheme is refused before any engine runs.
 */
#include "anchoring/proof_signature_verifier.h"

#include <stdexcept>

namespace quorvantis::backend {

bool ProofSignatureVerifier::verify(const std::string& algorithm, std::span<const std::uint8_t> message,
                                    const std::string& publicKeyHex, const std::string& signatureHex) const {
    if (algorithm == kMlDsa87) {
        return m_mlDsa87.mlDsa87VerifyHex(message, publicKeyHex, signatureHex);
    }
    if (!algorithm.empty() && algorithm != kDilithium5) {
        return false;
    }
    // This engine parses the key in a separate step, and these two exceptions become a plain
    // false.
    try {
        const auto key = m_dilithium5.parseDilithium5PublicKey(publicKeyHex);
        return m_dilithium5.dilithium5VerifyHex(message, key, signatureHex);
    } catch (const std::invalid_argument&) {
        return false; // not hexadecimal
    } catch (const std::out_of_range&) {
        return false; // a key of the wrong length
    }
}

} // namespace quorvantis::backend
