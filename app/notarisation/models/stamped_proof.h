#pragma once

#include "notarisation/models/notarisation_record.h"

#include <QByteArray>
#include <QString>

namespace quorvantis::notarisation {

// What the timestamp authority stamps for an anchored proof: not the bare fingerprint but SHA-256 of the
// compact JSON {"fileHash","pqcAlgorithm","publicKey","signature","v":1} of the record's values, so the
// token covers the signature and key as well. The service builds the same text when it asks for the token.
struct StampedProof {
    static QByteArray json(const NotarisationRecord& record);
    // The 32 bytes of the token's message imprint.
    static QByteArray digest(const NotarisationRecord& record);
    // The same in lower-case hex, as `openssl ts -verify -digest` takes it.
    static QString digestHex(const NotarisationRecord& record);
};

} // namespace quorvantis::notarisation
