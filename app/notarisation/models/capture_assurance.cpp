/*
 * Derives the capture summary of a proof from its record. The record's own level decides first,
 * and the decoded public seal then adds the platform, the envelope hash and, for an n1 proof, the
 * reason for the low level. Nothing here throws on an unreadable seal, which is treated as absent.
 */
#include "notarisation/models/capture_assurance.h"

#include "notarisation/models/json_text.h"

#include <array>

namespace quorvantis::notarisation {

namespace {

constexpr std::array<const char*, 7> kDegradedReasons{
    "hardware_attestation_unsupported", "no_capture",      "location_mocked", "nonce_unavailable",
    "hardware_attestation_failed",      "server_rejected", "unknown"};

std::optional<nlohmann::ordered_json> sealOf(const NotarisationRecord& record) {
    if (!record.hardwareSealPublicJson) {
        return std::nullopt;
    }
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object, so the next check covers it too.
    auto seal = nlohmann::ordered_json::parse(record.hardwareSealPublicJson->toStdString(), nullptr, false);
    if (!seal.is_object()) {
        return std::nullopt;
    }
    const auto hash = seal.find("envelopeSha256");
    if (hash == seal.end() || !hash->is_string()) {
        return std::nullopt;
    }
    return seal;
}

QString degradedReasonOf(const nlohmann::ordered_json& seal) {
    if (const auto reason = textIn(seal, "degradedReason")) {
        for (const char* known : kDegradedReasons) {
            if (*reason == QLatin1String(known)) {
                return *reason;
            }
        }
        // A reason outside the list is replaced, so readers meet only the known ones.
        return QStringLiteral("unknown");
    }
    // A device that claimed N2 without saying why it got less: the service turned the claim down.
    return textIn(seal, "level") == QStringLiteral("N2") ? QStringLiteral("server_rejected")
                                                         : QStringLiteral("unknown");
}

} // namespace

CaptureAssurance captureAssuranceFromRecord(const NotarisationRecord& record) {
    const auto seal = sealOf(record);
    CaptureAssurance assurance;
    if (!record.isDraft()) {
        // An anchored record without a readable level counts as n1.
        assurance.level = parseAssuranceLevel(record.assuranceLevel);
    }
    // A draft counts as basic too, so the stored security level is used only for n2 and n3.
    const bool basic = !assurance.level || *assurance.level == AssuranceLevel::n1;
    // An empty level never equals n1, so a draft gets no reason even when it has a seal.
    if (seal && assurance.level == AssuranceLevel::n1) {
        assurance.degradedReason = degradedReasonOf(*seal);
    }
    assurance.securityLevel = basic ? SecurityLevel::none : parseSecurityLevel(record.hardwareSecurityLevel);
    if (seal) {
        assurance.platform = textIn(*seal, "platform");
        assurance.envelopeSha256 = textIn(*seal, "envelopeSha256");
    }
    return assurance;
}

} // namespace quorvantis::notarisation
