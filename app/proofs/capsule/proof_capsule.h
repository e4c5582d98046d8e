#pragma once

#include "cbor_value.h"
#include "notarisation/models/notarisation_record.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace quorvantis::proofs {

// What a ".pcapc" file says of one anchored proof; built only by buildProofCapsule.
struct ProofCapsule {
    QString created;
    QByteArray exporterPublicKey;
    QByteArray fileHash;
    QString txid;
    QString anchoringType;
    QString assuranceLevel;
    QString pqAlgorithm;
    QByteArray pqPublicKey;
    QByteArray pqSignature;
    std::optional<QByteArray> timestampToken;
    // Present exactly when the token is: 1 when the token holds this proof's imprint. A byte scan, not a
    // check of the authority's signature.
    std::optional<int> imprint;
    std::optional<QString> addendumTxid;
    std::optional<CborValue::Map> seal;
    std::optional<QByteArray> telemetry;
};

// Fails with the state errors "Seule une preuve ancrée peut être exportée.", "La télémétrie exige un
// scellé matériel." and "La télémétrie ne correspond pas au scellé matériel.", in that order, and with a
// format error for a malformed hex field, seal or token.
ProofCapsule buildProofCapsule(const notarisation::NotarisationRecord& record, const QString& created,
                               const QByteArray& exporterPublicKey,
                               const std::optional<QByteArray>& telemetry);

// The payload map, keys inserted in the file format's table order (the encoder sorts them).
CborValue capsulePayloadToMap(const ProofCapsule& capsule);

// What the timestamp authority stamps for a record: SHA-256 of the compact JSON {"fileHash",
// "pqcAlgorithm", "publicKey", "signature", "v": 1} of its values, 32 bytes.
QByteArray stampedProofDigest(const notarisation::NotarisationRecord& record);

// 1 when the 51-byte SHA-256 DigestInfo of the record's imprint JSON occurs anywhere in the token, else 0.
int tokenHasImprint(const notarisation::NotarisationRecord& record, const QByteArray& token);

// The capsule's public seal map from a record's hardwareSealPublicJson; nothing when the text is absent,
// not a JSON object, nested deeper than any seal or without a text "envelopeSha256". A malformed digest or
// base64 member is a format error.
std::optional<CborValue::Map> capsuleSealFromRecord(const std::optional<QString>& hardwareSealPublicJson);

} // namespace quorvantis::proofs
