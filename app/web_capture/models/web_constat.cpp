/*
 * Converts a capture record to and from its local list entry, and derives from it the draft
 * deadline, the digest to be stamped and the re-anchored copy. fromMap and toMap must agree on
 * keys and kinds, or a saved entry could not be read back. buildConstatJson writes the separate
 * archive object from the same parts, and compactJsonBytes turns such objects into bytes. Since
 * ordered_json keeps keys in the order of insertion, the order of the assignments is part of both
 * formats.
 */
#include "web_capture/models/web_constat.h"

#include "errors/format_error.h"
#include "notarisation/models/stamped_proof.h"
#include "web_capture/models/web_constat_map_reader.h"
#include "web_capture/models/web_constat_time.h"

namespace quorvantis::web_capture {

using framework::FormatError;

namespace {

// 48 * 3600 = 172800 seconds, two days.
constexpr qint64 kDraftLifetimeSeconds = 48 * 3600;

// An absent value leaves the key out altogether, while a value that is present but empty is
// written as "".
void putOptional(nlohmann::ordered_json& map, const char* key, const std::optional<QString>& value) {
    if (value) {
        map[key] = value->toStdString();
    }
}

} // namespace

// Builds the record completely or throws: the exception leaves before anything is returned, so one
// bad capture in the list fails the whole record.
WebConstat WebConstat::fromMap(const nlohmann::ordered_json& map) {
    const WebConstatMapReader reader(map);
    WebConstat record;
    record.id = reader.text("id");
    record.title = reader.text("title");
    // Reading the text and parsing it are two steps: a text that is present but isn't a valid time
    // passes the reader and is rejected here. The status below is handled the same way.
    const auto timestamp = parseWebConstatTime(reader.text("timestamp"));
    if (!timestamp) {
        throw FormatError(QStringLiteral("Champ « timestamp » : date invalide."));
    }
    record.timestamp = *timestamp;
    const auto status = webConstatStatusFromName(reader.text("status"));
    if (!status) {
        throw FormatError(QStringLiteral("Champ « status » : valeur inconnue."));
    }
    record.status = *status;
    record.auditReport = WebConstatAuditReport::fromMap(reader.object("auditReport"));
    for (const auto& capture : reader.array("captures")) {
        record.captures.push_back(WebConstatCapture::fromMap(capture));
    }
    record.fileHash = reader.text("fileHash");
    record.txid = reader.optionalText("txid");
    record.signature = reader.text("signature");
    record.publicKey = reader.text("publicKey");
    record.pqcAlgorithm = reader.optionalText("pqcAlgorithm");
    record.anchorError = reader.optionalText("anchorError");
    record.tsSignatureB64 = reader.optionalText("tsSignatureB64");
    record.timestampedAt = reader.optionalText("timestampedAt");
    record.tsaProvider = reader.optionalText("tsaProvider");
    record.timestampStatus = reader.optionalText("timestampStatus");
    record.ownerUid = reader.optionalText("ownerUid");
    return record;
}

nlohmann::ordered_json WebConstat::toMap() const {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["id"] = id.toStdString();
    map["title"] = title.toStdString();
    map["timestamp"] = webConstatTimeText(timestamp).toStdString();
    map["status"] = webConstatStatusName(status).toStdString();
    map["auditReport"] = auditReport.toMap();
    auto list = nlohmann::ordered_json::array();
    for (const auto& capture : captures) {
        list.push_back(capture.toMap());
    }
    map["captures"] = std::move(list);
    map["fileHash"] = fileHash.toStdString();
    // Both branches are wrapped in ordered_json because the conditional operator needs one common
    // type.
    map["txid"] = txid ? nlohmann::ordered_json(txid->toStdString()) : nlohmann::ordered_json(nullptr);
    map["signature"] = signature.toStdString();
    map["publicKey"] = publicKey.toStdString();
    putOptional(map, "pqcAlgorithm", pqcAlgorithm);
    putOptional(map, "anchorError", anchorError);
    putOptional(map, "tsSignatureB64", tsSignatureB64);
    putOptional(map, "timestampedAt", timestampedAt);
    putOptional(map, "tsaProvider", tsaProvider);
    putOptional(map, "timestampStatus", timestampStatus);
    putOptional(map, "ownerUid", ownerUid);
    return map;
}

// Goes by the txid alone, whereas isExpiredDraft goes by the status.
bool WebConstat::isDraft() const {
    return !txid || txid->isEmpty();
}

QDateTime WebConstat::expiresAt() const {
    return timestamp.addSecs(kDraftLifetimeSeconds);
}

// The limit itself still counts as valid: a draft from Monday 10:00 UTC expires at Wednesday 10:00
// and is reported as expired only after that moment. A record with any other status never expires.
bool WebConstat::isExpiredDraft(const QDateTime& now) const {
    return status == WebConstatStatus::draft && now > expiresAt();
}

// Only these four fields go into the digest, so withLedger, which leaves them alone, doesn't
// change it.
QString WebConstat::stampedDigestHex() const {
    // The authority stamps a capture as it stamps any proof.
    notarisation::NotarisationRecord stamped;
    stamped.fileHash = fileHash;
    stamped.pqcAlgorithm = pqcAlgorithm.value_or(QString());
    stamped.publicKey = publicKey;
    stamped.signature = signature;
    return notarisation::StampedProof::digestHex(stamped);
}

// Works on a copy and leaves this record as it was. An optional that holds an empty string counts
// as given and replaces the old value; only an unset one keeps it. The status has no such fallback
// and is replaced every time.
WebConstat WebConstat::withLedger(const WebConstatLedgerChanges& changes) const {
    WebConstat next = *this;
    next.status = changes.status;
    next.txid = changes.txid ? changes.txid : txid;
    // An earlier failure no longer applies to the new anchoring, so its message is always cleared.
    next.anchorError.reset();
    next.tsSignatureB64 = changes.tsSignatureB64 ? changes.tsSignatureB64 : tsSignatureB64;
    next.timestampedAt = changes.timestampedAt ? changes.timestampedAt : timestampedAt;
    next.tsaProvider = changes.tsaProvider ? changes.tsaProvider : tsaProvider;
    next.timestampStatus = changes.timestampStatus ? changes.timestampStatus : timestampStatus;
    return next;
}

nlohmann::ordered_json buildConstatJson(const QString& title, const QDateTime& timestamp,
                                        const WebConstatAuditReport& auditReport,
                                        const std::vector<WebConstatCapture>& captures) {
    nlohmann::ordered_json constat = nlohmann::ordered_json::object();
    constat["title"] = title.toStdString();
    constat["timestamp"] = webConstatTimeText(timestamp).toStdString();
    constat["norm"] = "AFNOR NF Z67-147";
    constat["auditReport"] = auditReport.toMap();
    auto list = nlohmann::ordered_json::array();
    for (const auto& capture : captures) {
        // Uses the archive form of a capture, which has no screenshot path and a different key
        // order from the list form.
        list.push_back(capture.toConstatMap());
    }
    constat["captures"] = std::move(list);
    return constat;
}

// Without an indent argument, dump adds no spaces or line breaks, as in {"a":1}. It throws if a
// string isn't valid UTF-8.
QByteArray compactJsonBytes(const nlohmann::ordered_json& json) {
    const std::string text = json.dump();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace quorvantis::web_capture
