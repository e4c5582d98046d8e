/*
 * Builds the message behind a proof's timestamp in a chain: json gives the text, digest hashes it,
 * digestHex spells out that hash.
 */
#include "notarisation/models/stamped_proof.h"

#include "notarisation/digest.h"

#include <nlohmann/json.hpp>

namespace quorvantis::notarisation {

// Key names, key order and the lack of spaces are all part of the hashed bytes, so changing one
// gives another digest and existing tokens stop matching.
QByteArray StampedProof::json(const NotarisationRecord& record) {
    // dump() without indentation is the compact form, keys in this order.
    return QByteArray::fromStdString(nlohmann::ordered_json{
        {"fileHash", record.fileHash.toStdString()},
        {"pqcAlgorithm", record.pqcAlgorithm.toStdString()},
        {"publicKey", record.publicKey.toStdString()},
        {"signature", record.signature.toStdString()},
        {"v", 1}}.dump());
}

QByteArray StampedProof::digest(const NotarisationRecord& record) {
    return sha256(json(record));
}

QString StampedProof::digestHex(const NotarisationRecord& record) {
    return digestToHex(digest(record));
}

} // namespace quorvantis::notarisation
