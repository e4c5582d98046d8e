/*
 * Turns an HTTP reply that holds one record into a LedgerReplyCheck with either a fault or the
 * record's texts, the decoded archive and its SHA-256 in hex. fromResponse() parses, checks the
 * fields, copies the texts, decodes and hashes in that order and returns at the first fault,
 * leaving the later members as constructed. The field checks look only at the kind of each value,
 * so an empty text passes them. The computed hash is stored beside the stated one without being
 * compared here.
 */
#include "verification/ledger_reply_check.h"

#include "errors/format_error.h"
#include "format/top_level_json_fields.h"
#include "identity/services/archive_service.h"
#include "notarisation/digest.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvantis::verification {

namespace {

using Fields = framework::TopLevelJsonFields;
using Fault = LedgerReplyFault;

// These are the keys given to the field reader. recordFault() checks the same five, so the two
// lists must change together.
const std::vector<std::string>& recordKeys() {
    static const std::vector<std::string> keys{"fileBytesB64", "fileHash", "signature", "publicKey",
                                               "pqc_algorithm"};
    return keys;
}

// Absent and null are both "no value" for an optional key; any other kind than text is a fault.
std::optional<Fault> textFault(const Fields& record, const char* key, bool optional) {
    const Fields::Kind kind = record.field(key).kind;
    if (kind == Fields::Kind::text ||
        (optional && (kind == Fields::Kind::absent || kind == Fields::Kind::null))) {
        return std::nullopt;
    }
    // A required key tells two faults apart: "signature" left out gives missingField, while a null
    // or a number gives notText.
    const QString field = QString::fromLatin1(key);
    if (optional) {
        return Fault{Fault::Kind::notTextOrNull, field};
    }
    return Fault{kind == Fields::Kind::absent ? Fault::Kind::missingField : Fault::Kind::notText, field};
}

// The first fault in the order the keys are read: the archive, then the three required keys, then the
// algorithm.
std::optional<Fault> recordFault(const Fields& record) {
    // An array or a bare text can be valid JSON without having fields, so it gets its own fault
    // before any key is looked up.
    if (!record.isObject()) {
        return Fault{Fault::Kind::notAnObject, {}};
    }
    // The order decides which fault is reported: with "fileHash" missing and "signature" a number,
    // only "fileHash" is named.
    const std::pair<const char*, bool> keys[] = {{"fileBytesB64", true},
                                                 {"fileHash", false},
                                                 {"signature", false},
                                                 {"publicKey", false},
                                                 {"pqc_algorithm", true}};
    for (const auto& [key, optional] : keys) {
        if (std::optional<Fault> fault = textFault(record, key, optional)) {
            return fault;
        }
    }
    return std::nullopt;
}

QString recordText(const Fields& record, const char* key) {
    return QString::fromUtf8(record.field(key).text);
}

// A text set aside is printable ASCII already; any other goes through the text form, which refuses
// characters beyond Latin-1.
QByteArray decodeArchive(const Fields::Field& text) {
    if (text.setAside) {
        return identity::ArchiveService::decodeBase64(QByteArrayView(text.text));
    }
    return identity::ArchiveService::decodeBase64(QString::fromUtf8(text.text));
}

} // namespace

LedgerReplyCheck LedgerReplyCheck::fromResponse(const framework::HttpResponse& response) {
    LedgerReplyCheck check;
    // The optional lets the record be built inside the try block, outlive it and be dropped early
    // further down.
    std::optional<Fields> record;
    try {
        record.emplace(response.utf8ByContentType(), recordKeys());
    } catch (const framework::FormatError&) {
        check.recordError = Fault{Fault::Kind::notJson, {}};
        return check;
    }
    check.recordError = recordFault(*record);
    if (check.recordError) {
        return check;
    }
    check.fileHash = recordText(*record, "fileHash");
    check.signature = recordText(*record, "signature");
    check.publicKey = recordText(*record, "publicKey");
    if (record->field("pqc_algorithm").kind == Fields::Kind::text) {
        check.pqcAlgorithm = recordText(*record, "pqc_algorithm");
    }
    const Fields::Field& archiveText = record->field("fileBytesB64");
    // recordFault() has let only text, null or absent through, so anything but text means that no
    // archive was sent. An empty text still counts as an archive and goes on to decoding.
    check.proofOnly = archiveText.kind != Fields::Kind::text;
    if (check.proofOnly) {
        return check;
    }
    try {
        check.archive = decodeArchive(archiveText);
    } catch (const framework::FormatError&) {
        // recordError stays unset here, so the texts copied above are returned together with the
        // archive's fault.
        check.archiveError = Fault{Fault::Kind::notBase64, QStringLiteral("fileBytesB64")};
        return check;
    }
    // The record is destroyed before hashing, so that its base64 text need not be held any longer.
    // archiveText may refer into it and must not be read from here on.
    record.reset();
    // The hash covers the decoded bytes, not the base64 text.
    check.computedHash = notarisation::digestToHex(notarisation::sha256(check.archive));
    return check;
}

} // namespace quorvantis::verification
