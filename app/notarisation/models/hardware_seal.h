#pragma once

#include "notarisation/models/assurance_level.h"
#include "notarisation/models/security_level.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::notarisation {

// The seal a capture device puts on what it captured: the level it claims, the security level of its
// key, the signed capture envelope and the attestation material.
struct HardwareSeal {
    AssuranceLevel level = AssuranceLevel::n1;
    SecurityLevel securityLevel = SecurityLevel::none;
    QString envelopeB64;
    std::optional<QString> keyId;
    std::optional<QString> attestationB64;
    std::optional<QString> enrollmentChallengeB64;
    std::optional<QString> assertionB64;
    std::optional<QString> degradedReason;

    // The "hardwareSeal" value of "metadata.json": "pcap", "level", "platform" (this build's platform),
    // "securityLevel", "envelopeB64", then each optional text that is present.
    nlohmann::ordered_json toMap() const;
    // The map without the envelope, followed by "envelopeSha256", the hex SHA-256 of the decoded
    // envelope; a format error when the envelope is not base64.
    nlohmann::ordered_json publicMap() const;

    bool operator==(const HardwareSeal&) const = default;
};

// {"hardwareSeal": the seal's map}, or an empty object without a seal.
nlohmann::ordered_json hardwareSealMetadataEntry(const std::optional<HardwareSeal>& seal);
// The compact JSON text of the public form, the one a record keeps and an anchoring sends; nothing
// without a seal.
std::optional<QString> publicSealJson(const std::optional<HardwareSeal>& seal);

} // namespace quorvantis::notarisation
