#include "notarisation/services/anchoring_reply.h"

#include "errors/app_exception.h"
#include "errors/format_error.h"
#include "notarisation/models/assurance_level.h"
#include "notarisation/models/security_level.h"

#include <nlohmann/json.hpp>

namespace quorvantis::notarisation {

AnchoringReply AnchoringReply::fromBody(const QByteArray& body, const QString& missingTxid,
                                        const std::function<void(const QString&)>& console) {
    const auto reply = nlohmann::ordered_json::parse(body.toStdString(), nullptr, false);
    if (!reply.is_object()) {
        throw framework::FormatError(QStringLiteral("Réponse d'ancrage illisible : objet JSON attendu."));
    }
    const auto txid = reply.find("txid");
    if (txid == reply.end() || txid->is_null() || (txid->is_string() && txid->get<std::string>().empty())) {
        throw framework::AppException(missingTxid);
    }
    if (!txid->is_string()) {
        throw framework::FormatError(
            QStringLiteral("Réponse d'ancrage illisible : « txid » n'est pas un texte."));
    }
    AnchoringReply anchored;
    anchored.txid = QString::fromStdString(txid->get<std::string>());
    const auto text = [&](const char* key) -> std::optional<QString> {
        const auto value = reply.find(key);
        if (value == reply.end() || value->is_null()) {
            return std::nullopt;
        }
        if (!value->is_string()) {
            console(QStringLiteral("[NOTARISATION] Ignored anchoring reply field of the wrong kind: ") +
                    QString::fromLatin1(key));
            return std::nullopt;
        }
        return QString::fromStdString(value->get<std::string>());
    };
    anchored.tsSignatureB64 = text("tsSignatureB64");
    anchored.tsCertificatePdfB64 = text("tsCertificatePdfB64");
    anchored.timestampedAt = text("timestampedAt");
    anchored.timestampStatus = text("timestampStatus");
    anchored.tsaProvider = text("tsaProvider");
    anchored.assuranceLevel = readAssuranceLevel(reply);
    anchored.hardwareSecurityLevel = readHardwareSecurityLevel(reply);
    return anchored;
}

} // namespace quorvantis::notarisation
