/*
 * Writes a hardware seal as JSON in two forms. The full map carries the envelope itself; the
 * public one is made from it by swapping the envelope for its hash, so a field added to toMap also
 * appears in the public form. The free functions wrap these for a seal that may be missing.
 */
#include "notarisation/models/hardware_seal.h"

#include "errors/format_error.h"
#include "notarisation/digest.h"
#include "settings/app_settings.h"

namespace quorvantis::notarisation {

namespace {

// An absent value leaves its key out instead of writing null.
void putPresent(nlohmann::ordered_json& map, const char* key, const std::optional<QString>& value) {
    if (value) {
        map[key] = value->toStdString();
    }
}

QByteArray decodedEnvelope(const QString& envelopeB64) {
    // Without the abort flag Qt skips invalid characters, and the hash would then be taken over
    // other bytes than the envelope's.
    const auto decoded = QByteArray::fromBase64Encoding(
        envelopeB64.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        throw framework::FormatError(QStringLiteral("Sceau matériel illisible : enveloppe base64 invalide."));
    }
    return *decoded;
}

} // namespace

nlohmann::ordered_json HardwareSeal::toMap() const {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["pcap"] = 1;
    map["level"] = assuranceLevelCode(level).toStdString();
    map["platform"] = framework::settings::kPlatformName;
    map["securityLevel"] = securityLevelCode(securityLevel).toStdString();
    map["envelopeB64"] = envelopeB64.toStdString();
    putPresent(map, "keyId", keyId);
    putPresent(map, "attestationB64", attestationB64);
    putPresent(map, "enrollmentChallengeB64", enrollmentChallengeB64);
    putPresent(map, "assertionB64", assertionB64);
    putPresent(map, "degradedReason", degradedReason);
    return map;
}

nlohmann::ordered_json HardwareSeal::publicMap() const {
    nlohmann::ordered_json map = toMap();
    // The ordered map keeps insertion order, so the hash lands at the end, not in the envelope's
    // place.
    map.erase("envelopeB64");
    // The hash covers the decoded bytes, not the base64 text.
    map["envelopeSha256"] = digestToHex(sha256(decodedEnvelope(envelopeB64))).toStdString();
    return map;
}

nlohmann::ordered_json hardwareSealMetadataEntry(const std::optional<HardwareSeal>& seal) {
    // Made an object explicitly, since a default JSON value would be null when there is no seal.
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    if (seal) {
        entry["hardwareSeal"] = seal->toMap();
    }
    return entry;
}

// A present seal whose envelope does not decode raises the format error from publicMap instead of
// giving nothing.
std::optional<QString> publicSealJson(const std::optional<HardwareSeal>& seal) {
    if (!seal) {
        return std::nullopt;
    }
    return QString::fromStdString(seal->publicMap().dump());
}

} // namespace quorvantis::notarisation
