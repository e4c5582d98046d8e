#pragma once

#include "anchoring/anchoring_body.h"
#include "anchoring/proof_signature_verifier.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace quorvantis::backend {

// The body of "/anchor" and "/anchor-full" once it has been checked: the archive decodes, its SHA-256 is
// the fingerprint, the signature over the fingerprint's 32 bytes verifies with the public key, and a
// declared "fileSize" is no smaller than the archive less the format's overhead.
struct AnchoringRequest {
    std::string_view archiveB64; // canonical standard base64, as received, in the body read
    std::size_t archiveBytes = 0;
    // What the credits and the quota are counted on: the declared "fileSize", whose cost the client
    // showed, else the archive's size.
    std::size_t chargedBytes = 0;
    std::string fileHash;
    std::string signature;
    std::string publicKey;
    std::string pqcAlgorithm; // empty: the older algorithm
    // The proof's title as the client sends it, for the user's own history; empty when it sends none.
    std::string title;

    // Nothing, with the reason in error, when a check fails. The request points into body.
    static std::optional<AnchoringRequest> parse(const AnchoringBody& body,
                                                 const ProofSignatureVerifier& verifier, std::string& error);
    // 64 lower-case hex characters.
    static bool isFingerprint(const std::string& text);
    // The largest archive that files of the declared size can make: their ZIP (stored or deflated, with
    // the entries' headers and names and the metadata entry) encrypted with its header and tag.
    static std::size_t largestArchiveFor(std::size_t declaredBytes);
};

} // namespace quorvantis::backend
