/*
 * Turns a proof into a JSON map and back, and derives changed copies and its draft state from it.
 * fromMap reads each key through RecordMapReader, which supplies defaults and rejects wrong kinds,
 * and toMap writes the same keys, so a field added to one must be added to the other or it is lost
 * on a round trip. copyWith leaves the record itself untouched and returns a new one.
 */
#include "notarisation/models/notarisation_record.h"

#include "errors/format_error.h"
#include "notarisation/digest.h"
#include "notarisation/models/record_map_reader.h"

#include <QDateTime>

namespace quorvantis::notarisation {

namespace {

// Keeps absence and an empty text apart: no value becomes null, which reads back as no value,
// while "" is written as "" and reads back as a present, empty text. The two differ under
// operator==.
nlohmann::ordered_json textOrNull(const std::optional<QString>& value) {
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json(nullptr);
}

// An absent or null hash gives an empty text, the form toMap turns back into null. Any text that
// is present must pass isFingerprint, so a bad hash stops the whole read instead of entering a
// record.
QString readFileHash(const RecordMapReader& reader) {
    const auto fileHash = reader.optionalText("fileHash");
    if (!fileHash) {
        return QString();
    }
    if (!isFingerprint(*fileHash)) {
        throw framework::FormatError(QStringLiteral(
            "Empreinte « fileHash » invalide : 64 caractères hexadécimaux minuscules attendus."));
    }
    return *fileHash;
}

} // namespace

NotarisationRecord NotarisationRecord::fromMap(const nlohmann::ordered_json& map) {
    const RecordMapReader reader(map);
    NotarisationRecord record;
    record.id = reader.text("id", QString());
    record.title = reader.text("title", QString());
    record.description = reader.text("description", QString());
    record.fileName = reader.text("fileName", QString());
    record.fileSize = reader.integer("fileSize", 0);
    record.fileHash = readFileHash(reader);
    record.txid = reader.optionalText("txid");
    // A missing status and an unknown one differ: without the key the record is pending, while a
    // name outside the table, such as "done", gives failed.
    record.status = notarisationStatusFromName(reader.text("status", QStringLiteral("pending")));
    // Without a stored timestamp the record takes the moment of reading, in milliseconds, so
    // reading the same map twice can give two records that are not equal.
    record.timestamp = reader.integer("timestamp", QDateTime::currentMSecsSinceEpoch());
    record.pqcAlgorithm = reader.text("pqcAlgorithm", QStringLiteral("Crystals-Dilithium-5"));
    record.publicKey = reader.text("publicKey", QString());
    record.signature = reader.text("signature", QString());
    // No default is chosen here: a missing key passes an empty text on, and anchoringTypeFromName
    // decides what it means.
    record.anchoringType = anchoringTypeFromName(reader.text("anchoringType", QString()));
    record.directoryId = reader.optionalText("directoryId");
    record.tsSignatureB64 = reader.optionalText("tsSignatureB64");
    record.tsCertificatePdfB64 = reader.optionalText("tsCertificatePdfB64");
    record.timestampedAt = reader.optionalText("timestampedAt");
    record.timestampStatus = reader.optionalText("timestampStatus");
    record.tsaProvider = reader.optionalText("tsaProvider");
    record.timestampAddendumTxid = reader.optionalText("timestampAddendumTxid");
    record.assuranceLevel = reader.optionalText("assuranceLevel");
    record.hardwareSecurityLevel = reader.optionalText("hardwareSecurityLevel");
    record.hardwareSealPublicJson = reader.optionalText("hardwareSealPublicJson");
    return record;
}

// ordered_json keeps keys in the order they are first assigned, so the order of these lines is the
// order of the keys in the text toJson gives. Moving a line changes that text.
nlohmann::ordered_json NotarisationRecord::toMap() const {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["id"] = id.toStdString();
    map["title"] = title.toStdString();
    map["description"] = description.toStdString();
    map["fileName"] = fileName.toStdString();
    map["fileSize"] = fileSize;
    // A record without a fingerprint writes null, which reads back as none; "" would not read back.
    map["fileHash"] =
        fileHash.isEmpty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(fileHash.toStdString());
    map["txid"] = textOrNull(txid);
    map["status"] = notarisationStatusName(status).toStdString();
    map["timestamp"] = timestamp;
    map["pqcAlgorithm"] = pqcAlgorithm.toStdString();
    map["publicKey"] = publicKey.toStdString();
    map["signature"] = signature.toStdString();
    map["anchoringType"] = anchoringTypeName(anchoringType).toStdString();
    map["directoryId"] = textOrNull(directoryId);
    map["tsSignatureB64"] = textOrNull(tsSignatureB64);
    map["tsCertificatePdfB64"] = textOrNull(tsCertificatePdfB64);
    map["timestampedAt"] = textOrNull(timestampedAt);
    map["timestampStatus"] = textOrNull(timestampStatus);
    map["tsaProvider"] = textOrNull(tsaProvider);
    map["timestampAddendumTxid"] = textOrNull(timestampAddendumTxid);
    map["assuranceLevel"] = textOrNull(assuranceLevel);
    map["hardwareSecurityLevel"] = textOrNull(hardwareSecurityLevel);
    map["hardwareSealPublicJson"] = textOrNull(hardwareSealPublicJson);
    return map;
}

// dump() without an argument gives compact text on a single line. It needs valid UTF-8, which
// toStdString produces for each text in the map.
QString NotarisationRecord::toJson() const {
    return QString::fromStdString(toMap().dump());
}

// Starts from a full copy, so the fields that NotarisationRecordChanges lacks, such as id,
// fileHash, publicKey, signature and tsCertificatePdfB64, pass through unchanged.
NotarisationRecord NotarisationRecord::copyWith(const NotarisationRecordChanges& changes) const {
    NotarisationRecord copy = *this;
    copy.title = changes.title.value_or(title);
    copy.description = changes.description.value_or(description);
    copy.status = changes.status.value_or(status);
    // Presence decides, not content: with a current value of "a", a replacement of "" gives "",
    // while an empty optional gives "a". Both sides are optional, so a field that neither has
    // stays empty.
    const auto keep = [](const std::optional<QString>& replacement, const std::optional<QString>& current) {
        return replacement ? replacement : current;
    };
    copy.txid = keep(changes.txid, txid);
    copy.directoryId = keep(changes.directoryId, directoryId);
    copy.tsSignatureB64 = keep(changes.tsSignatureB64, tsSignatureB64);
    copy.timestampedAt = keep(changes.timestampedAt, timestampedAt);
    copy.timestampStatus = keep(changes.timestampStatus, timestampStatus);
    copy.tsaProvider = keep(changes.tsaProvider, tsaProvider);
    copy.timestampAddendumTxid = keep(changes.timestampAddendumTxid, timestampAddendumTxid);
    copy.assuranceLevel = keep(changes.assuranceLevel, assuranceLevel);
    copy.hardwareSecurityLevel = keep(changes.hardwareSecurityLevel, hardwareSecurityLevel);
    return copy;
}

// An empty txid counts as none, because fromMap keeps a stored "" as a present text.
bool NotarisationRecord::isDraft() const {
    return !txid || txid->isEmpty();
}

// An empty optional never equals a text, so an anchored record with no timestampStatus needs the
// catch-up just as one with "pending" does. Only the exact text "ok" ends it.
bool NotarisationRecord::needsTimestampCatchUp() const {
    return !isDraft() && timestampStatus != QStringLiteral("ok");
}

} // namespace quorvantis::notarisation
