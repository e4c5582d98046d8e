/*
 * Rebuilds a proof's signed fields from its ledger document and computes the digest that a
 * timestamp covers. A document without a string fileHash, publicKey or signature gives no proof,
 * while a missing algorithm becomes an empty string.
 */
#include "anchoring/stamped_proof.h"

#include "anchoring/anchoring_body.h"

#include <nlohmann/json.hpp>
#include <openssl/sha.h>

namespace quorvantis::backend {

std::array<std::uint8_t, 32> StampedProof::imprintDigest() const {
    // The digest depends on these exact bytes: the ordered type keeps the members as listed and
    // dump() adds no white space. Another order or spacing would give a different imprint for the
    // same proof.
    const std::string text = nlohmann::ordered_json{
        {"fileHash", fileHash},
        {"pqcAlgorithm", pqcAlgorithm},
        {"publicKey", publicKey},
        {"signature", signature},
        {"v", 1}}.dump();
    std::array<std::uint8_t, 32> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return digest;
}

std::optional<StampedProof> StampedProof::fromLedgerDocument(const std::string& document) {
    // A full-archive proof's document opens with its archive, which is left unparsed.
    const auto read = AnchoringBody::read(document);
    if (!read) {
        return std::nullopt;
    }
    const nlohmann::json& parsed = read->members;
    // A member that is present but not a string counts as absent.
    const auto text = [&parsed](const char* key) -> std::optional<std::string> {
        const auto it = parsed.find(key);
        if (it == parsed.end() || !it->is_string()) {
            return std::nullopt;
        }
        return it->get<std::string>();
    };
    const auto fileHash = text("fileHash");
    const auto publicKey = text("publicKey");
    const auto signature = text("signature");
    if (!fileHash || !publicKey || !signature) {
        return std::nullopt;
    }
    // The anchoring leaves the algorithm out when the client sent none.
    return StampedProof{*fileHash, text("pqc_algorithm").value_or(std::string()), *publicKey, *signature};
}

} // namespace quorvantis::backend
