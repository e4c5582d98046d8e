#include "verification/ledger_reply_check.h"

#include "errors/app_exception.h"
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

const std::vector<std::string>& recordKeys() {
    static const std::vector<std::string> keys{"fileBytesB64", "fileHash", "signature", "publicKey",
                                               "pqc_algorithm"};
    return keys;
}

QString requiredText(const Fields& record, const char* key) {
    const Fields::Field& field = record.field(key);
    if (field.kind == Fields::Kind::absent) {
        throw framework::FormatError(QStringLiteral("Clé « %1 » absente de l'enregistrement.").arg(key));
    }
    if (field.kind != Fields::Kind::text) {
        throw framework::FormatError(QStringLiteral("Clé « %1 » : texte attendu.").arg(key));
    }
    return QString::fromUtf8(field.text);
}

// Absent and null are both "no value"; any other kind than text is a format error.
const Fields::Field* optionalText(const Fields& record, const char* key) {
    const Fields::Field& field = record.field(key);
    if (field.kind == Fields::Kind::absent || field.kind == Fields::Kind::null) {
        return nullptr;
    }
    if (field.kind != Fields::Kind::text) {
        throw framework::FormatError(QStringLiteral("Clé « %1 » : texte ou null attendu.").arg(key));
    }
    return &field;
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
    std::optional<Fields> record;
    const Fields::Field* archiveText = nullptr;
    try {
        record.emplace(response.utf8ByContentType(), recordKeys());
        if (!record->isObject()) {
            throw framework::FormatError(
                QStringLiteral("L'enregistrement du registre n'est pas un objet JSON."));
        }
        archiveText = optionalText(*record, "fileBytesB64");
        check.fileHash = requiredText(*record, "fileHash");
        check.signature = requiredText(*record, "signature");
        check.publicKey = requiredText(*record, "publicKey");
        if (const Fields::Field* algorithm = optionalText(*record, "pqc_algorithm")) {
            check.pqcAlgorithm = QString::fromUtf8(algorithm->text);
        }
    } catch (const framework::AppException& error) {
        check.recordError = error.message();
        return check;
    }
    check.proofOnly = archiveText == nullptr;
    if (check.proofOnly) {
        return check;
    }
    try {
        check.archive = decodeArchive(*archiveText);
    } catch (const framework::AppException& error) {
        check.archiveError = error.message();
        return check;
    }
    record.reset();
    check.computedHash = notarisation::digestToHex(notarisation::sha256(check.archive));
    return check;
}

} // namespace quorvantis::verification
