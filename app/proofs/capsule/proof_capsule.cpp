/*
 * Gathers a notarisation record into a capsule and lays that out as a CBOR map. The public seal is
 * rebuilt first from the record's JSON, because telemetry is accepted only when its SHA-256 equals
 * the digest in that seal. The timestamp token follows, then the hex fields as raw bytes, and last
 * the scan of the token for the record's imprint. The payload step checks nothing again: it writes
 * the fixed entries and adds timestamp, seal and telemetry only when the capsule has them.
 */
#include "proofs/capsule/proof_capsule.h"

#include "errors/app_exception.h"
#include "errors/format_error.h"
#include "format/json_within_depth.h"
#include "identity/services/archive_service.h"
#include "notarisation/models/anchoring_type.h"
#include "notarisation/models/assurance_level.h"
#include "notarisation/models/stamped_proof.h"
#include "proofs/capsule/capsule_files.h"

#include <QCryptographicHash>
#include <nlohmann/json.hpp>

namespace quorvantis::proofs {

using notarisation::NotarisationRecord;

namespace {

// The DER head of a SHA-256 DigestInfo with NULL parameters, up to the digest itself.
constexpr char kSha256DigestInfoPrefix[] =
    "\x30\x31\x30\x0d\x06\x09\x60\x86\x48\x01\x65\x03\x04\x02\x01\x05\x00\x04\x20";

// A seal value as stored: numbers stay integers, anything else the encoder does not take fails there.
CborValue cborFromJson(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return nullptr;
    case nlohmann::json::value_t::boolean:
        return value.get<bool>();
    case nlohmann::json::value_t::number_integer:
        return value.get<std::int64_t>();
    case nlohmann::json::value_t::number_unsigned:
        // The JSON parser reports non-negative integers as unsigned, so a plain 5 arrives here and
        // leaves as a signed 64-bit integer. Only values above INT64_MAX, which would not fit,
        // become doubles.
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            return value.get<double>();
        }
        return value.get<std::int64_t>();
    case nlohmann::json::value_t::number_float:
        return value.get<double>();
    case nlohmann::json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    case nlohmann::json::value_t::array: {
        CborValue::List list;
        for (const auto& item : value) {
            list.push_back(cborFromJson(item));
        }
        return list;
    }
    case nlohmann::json::value_t::object: {
        CborValue::Map map;
        for (const auto& [key, item] : value.items()) {
            map.emplace_back(QString::fromStdString(key), cborFromJson(item));
        }
        return map;
    }
    default: // parsed text holds no binary or discarded values
        return nullptr;
    }
}

// Null both for a missing member and for one that is not text. The pointer refers into the object,
// which must outlive it.
const nlohmann::json* textMember(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? &*it : nullptr;
}

// Writes an explicit null for a missing member, so the key itself stays in the seal.
CborValue storedOrNull(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? CborValue(nullptr) : cborFromJson(*it);
}

// The value must be a JSON string, as textMember ensures; the library throws a type error
// otherwise.
QString text(const nlohmann::json& value) {
    return QString::fromStdString(value.get<std::string>());
}

// Expects a map from capsuleSealFromRecord, whose keys are all text and whose digest is held as
// bytes; std::get throws on another type. The empty result for a missing digest cannot equal a
// 32-byte hash.
QByteArray envelopeSha256Of(const CborValue::Map& seal) {
    for (const auto& [key, value] : seal) {
        if (std::get<QString>(key.variant()) == u"envelopeSha256") {
            return std::get<QByteArray>(value.variant());
        }
    }
    return {};
}

} // namespace

std::optional<CborValue::Map> capsuleSealFromRecord(const std::optional<QString>& hardwareSealPublicJson) {
    if (!hardwareSealPublicJson) {
        return std::nullopt;
    }
    // Its values are copied into the capsule by recursion: a seal nested too deep does not decode.
    const auto seal = framework::parseJsonWithinDepth<nlohmann::json>(hardwareSealPublicJson->toStdString());
    if (!seal.is_object()) {
        return std::nullopt;
    }
    // The digest is what ties telemetry to the seal. Without it the whole seal is dropped, not
    // just this member.
    const auto* envelopeSha256 = textMember(seal, "envelopeSha256");
    if (envelopeSha256 == nullptr) {
        return std::nullopt;
    }
    CborValue::Map map;
    // These four keys are always written, null when the record lacks them. The optional ones
    // further down are left out instead, also when they are present but not text.
    map.emplace_back("pcap", storedOrNull(seal, "pcap"));
    map.emplace_back("level", storedOrNull(seal, "level"));
    map.emplace_back("platform", storedOrNull(seal, "platform"));
    map.emplace_back("securityLevel", storedOrNull(seal, "securityLevel"));
    map.emplace_back("envelopeSha256", hexToBytes(text(*envelopeSha256)));
    for (const char* key : {"keyId", "degradedReason"}) {
        if (const auto* member = textMember(seal, key)) {
            map.emplace_back(key, text(*member));
        }
    }
    // Capsule key on the left, record key on the right. The record holds base64 text, the capsule
    // the decoded bytes, hence the different names.
    const std::pair<const char*, const char*> decoded[] = {{"attestation", "attestationB64"},
                                                           {"enrollmentChallenge", "enrollmentChallengeB64"},
                                                           {"assertion", "assertionB64"}};
    for (const auto& [key, source] : decoded) {
        if (const auto* member = textMember(seal, source)) {
            map.emplace_back(key, identity::ArchiveService::decodeBase64(text(*member)));
        }
    }
    return map;
}

int tokenHasImprint(const NotarisationRecord& record, const QByteArray& token) {
    // The length is given explicitly because the prefix contains a zero byte, and the minus one
    // drops the literal's terminator. With that extra zero between the 19 prefix bytes and the 32
    // digest bytes, no genuine imprint would match.
    QByteArray imprint(kSha256DigestInfoPrefix, sizeof kSha256DigestInfoPrefix - 1);
    imprint += notarisation::StampedProof::digest(record);
    return token.contains(imprint) ? 1 : 0;
}

ProofCapsule buildProofCapsule(const NotarisationRecord& record, const QString& created,
                               const QByteArray& exporterPublicKey,
                               const std::optional<QByteArray>& telemetry) {
    // A record without a transaction id is refused before any seal, token or hex field is decoded.
    if (!record.txid || record.txid->isEmpty()) {
        throw framework::AppException(QStringLiteral("Seule une preuve ancrée peut être exportée."));
    }
    ProofCapsule capsule;
    capsule.seal = capsuleSealFromRecord(record.hardwareSealPublicJson);
    if (telemetry) {
        if (!capsule.seal) {
            throw framework::AppException(QStringLiteral("La télémétrie exige un scellé matériel."));
        }
        // Hashes the decoded envelope, not its base64 text. A seal digest of another length passes
        // the hex decoding but fails here as a mismatch.
        if (QCryptographicHash::hash(*telemetry, QCryptographicHash::Sha256).toHex() !=
            envelopeSha256Of(*capsule.seal).toHex()) {
            throw framework::AppException(
                QStringLiteral("La télémétrie ne correspond pas au scellé matériel."));
        }
        capsule.telemetry = *telemetry;
    }
    // Only a token with status "ok" and non-empty text is exported. In other cases the capsule
    // simply has no timestamp and the export goes on.
    if (record.timestampStatus == u"ok" && record.tsSignatureB64 && !record.tsSignatureB64->isEmpty()) {
        capsule.timestampToken = identity::ArchiveService::decodeBase64(*record.tsSignatureB64);
    }
    capsule.created = created;
    capsule.exporterPublicKey = exporterPublicKey;
    capsule.fileHash = hexToBytes(record.fileHash);
    capsule.txid = *record.txid;
    capsule.anchoringType = notarisation::anchoringTypeName(record.anchoringType);
    capsule.assuranceLevel =
        notarisation::assuranceLevelCode(notarisation::parseAssuranceLevel(record.assuranceLevel));
    capsule.pqAlgorithm = record.pqcAlgorithm;
    capsule.pqPublicKey = hexToBytes(record.publicKey);
    capsule.pqSignature = hexToBytes(record.signature);
    // Both fields describe the token, so an addendum transaction id is dropped when there is no
    // token. An imprint of 0 is recorded, not treated as a failure.
    if (capsule.timestampToken) {
        capsule.imprint = tokenHasImprint(record, *capsule.timestampToken);
        capsule.addendumTxid = record.timestampAddendumTxid;
    }
    return capsule;
}

CborValue capsulePayloadToMap(const ProofCapsule& capsule) {
    CborValue::Map payload;
    payload.emplace_back("pcap", "0.2");
    payload.emplace_back("created", capsule.created);
    // Integer keys sort by their encoded bytes, not by value: 1 is 01, 3 is 03 and -1 is 20, so -1
    // comes last in the file.
    payload.emplace_back("exporter", CborValue::Map{{1, 7}, {3, -50}, {-1, capsule.exporterPublicKey}});
    payload.emplace_back("proof",
                         CborValue::Map{{"fileHash", capsule.fileHash},
                                        {"anchoring", CborValue::Map{{"network", "arweave"},
                                                                     {"txid", capsule.txid},
                                                                     {"type", capsule.anchoringType}}},
                                        {"assuranceLevel", capsule.assuranceLevel}});
    payload.emplace_back("pq", CborValue::Map{{"alg", capsule.pqAlgorithm},
                                              {"publicKey", capsule.pqPublicKey},
                                              {"signature", capsule.pqSignature}});
    // Always present as an explicit null, unlike the three parts below, whose keys are missing
    // when there is nothing to store.
    payload.emplace_back("disclosure", nullptr);
    if (capsule.timestampToken) {
        CborValue::Map timestamp{{"token", *capsule.timestampToken},
                                 {"imprint", capsule.imprint.value_or(0)}};
        if (capsule.addendumTxid) {
            timestamp.emplace_back("addendumTxid", *capsule.addendumTxid);
        }
        payload.emplace_back("timestamp", std::move(timestamp));
    }
    if (capsule.seal) {
        payload.emplace_back("seal", *capsule.seal);
    }
    if (capsule.telemetry) {
        payload.emplace_back("telemetry", *capsule.telemetry);
    }
    return payload;
}

} // namespace quorvantis::proofs
