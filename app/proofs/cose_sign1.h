#pragma once

#include "cbor_value.h"

#include <QByteArray>
#include <functional>

namespace quorvantis::proofs {

// Signs the given bytes and returns the raw signature; may throw, and the error reaches the caller.
using CoseSigner = std::function<QByteArray(const QByteArray& toBeSigned)>;

// The complete signed capsule file: a self-described CBOR COSE_Sign1 message whose payload is the
// deterministic encoding of payloadMap, whose key id is SHA-256 of the exporter's public key, and whose
// signature is what signer returns for the Sig_structure. Encoder errors and signer errors pass through.
QByteArray coseSign1Encode(const CborValue& payloadMap, const QByteArray& exporterPublicKey,
                           const CoseSigner& signer);

} // namespace quorvantis::proofs
