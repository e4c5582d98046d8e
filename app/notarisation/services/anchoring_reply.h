#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace quorvantis::notarisation {

// What this client keeps of a 200 reply of "/anchor" or "/anchor-full". Any other key is ignored.
struct AnchoringReply {
    QString txid;
    std::optional<QString> tsSignatureB64;
    std::optional<QString> tsCertificatePdfB64;
    std::optional<QString> timestampedAt;
    std::optional<QString> timestampStatus;
    std::optional<QString> tsaProvider;
    // Only the codes of the levels; anything else reads as none.
    std::optional<QString> assuranceLevel;
    std::optional<QString> hardwareSecurityLevel;

    // Fails when the body is not a JSON object, and when "txid" is not a non-empty text: missingTxid is
    // the message of an absent or null one. Once the ledger id is known nothing more may fail, so a
    // timestamp field of the wrong kind reads as none, with a console line.
    static AnchoringReply fromBody(const QByteArray& body, const QString& missingTxid,
                                   const std::function<void(const QString&)>& console);
};

} // namespace quorvantis::notarisation
