#include "verification/ledger_reply_check.h"

#include "errors/app_exception.h"
#include "errors/format_error.h"
#include "identity/services/archive_service.h"
#include "notarisation/digest.h"

namespace quorvantis::verification {

namespace {

QString requiredText(const nlohmann::ordered_json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end()) {
        throw framework::FormatError(QStringLiteral("Clé « %1 » absente de l'enregistrement.").arg(key));
    }
    if (!it->is_string()) {
        throw framework::FormatError(QStringLiteral("Clé « %1 » : texte attendu.").arg(key));
    }
    return QString::fromStdString(it->get_ref<const std::string&>());
}

// Absent and null are both "no value"; any other kind than text is a format error.
const std::string* optionalText(const nlohmann::ordered_json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || it->is_null()) {
        return nullptr;
    }
    if (!it->is_string()) {
        throw framework::FormatError(QStringLiteral("Clé « %1 » : texte ou null attendu.").arg(key));
    }
    return &it->get_ref<const std::string&>();
}

} // namespace

LedgerReplyCheck LedgerReplyCheck::fromResponse(const framework::HttpResponse& response) {
    LedgerReplyCheck check;
    const std::string* archiveText = nullptr;
    nlohmann::ordered_json record;
    try {
        record = response.jsonByContentType();
        if (!record.is_object()) {
            throw framework::FormatError(
                QStringLiteral("L'enregistrement du registre n'est pas un objet JSON."));
        }
        archiveText = optionalText(record, "fileBytesB64");
        check.fileHash = requiredText(record, "fileHash");
        check.signature = requiredText(record, "signature");
        check.publicKey = requiredText(record, "publicKey");
        if (const std::string* algorithm = optionalText(record, "pqc_algorithm")) {
            check.pqcAlgorithm = QString::fromStdString(*algorithm);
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
        check.archive = identity::ArchiveService::decodeBase64(QString::fromStdString(*archiveText));
    } catch (const framework::AppException& error) {
        check.archiveError = error.message();
        return check;
    }
    record = nullptr;
    check.computedHash = notarisation::digestToHex(notarisation::sha256(check.archive));
    return check;
}

} // namespace quorvantis::verification
