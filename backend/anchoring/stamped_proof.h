#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvantis::backend {

// The fields of an anchored proof the timestamp authority stamps, as the client sent them: the token's
// imprint covers the proof's signature and key, not the bare fingerprint.
struct StampedProof {
    std::string fileHash;
    std::string pqcAlgorithm;
    std::string publicKey;
    std::string signature;

    // SHA-256 of the compact JSON {"fileHash", "pqcAlgorithm", "publicKey", "signature", "v": 1}.
    std::array<std::uint8_t, 32> imprintDigest() const;
    // The proof as the ledger document of its anchoring holds it; nothing when that is not such a document.
    static std::optional<StampedProof> fromLedgerDocument(const std::string& document);
};

} // namespace quorvantis::backend
