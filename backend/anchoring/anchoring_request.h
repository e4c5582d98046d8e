#pragma once

#include "anchoring/proof_signature_verifier.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvantis::backend {

// The body of "/anchor" and "/anchor-full" once it has been checked: the archive decodes, its SHA-256 is
// the fingerprint, and the signature over the fingerprint's 32 bytes verifies with the public key.
struct AnchoringRequest {
    std::string archiveB64; // canonical standard base64, as received
    std::size_t archiveBytes = 0;
    std::string fileHash;
    std::string signature;
    std::string publicKey;
    std::string pqcAlgorithm; // empty: the older algorithm

    // Nothing, with the reason in error, when a check fails.
    static std::optional<AnchoringRequest> parse(const nlohmann::json& body,
                                                 const ProofSignatureVerifier& verifier, std::string& error);
    // 64 lower-case hex characters.
    static bool isFingerprint(const std::string& text);
};

} // namespace quorvantis::backend
