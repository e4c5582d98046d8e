#pragma once

#include "cbor_value.h"

#include <QByteArray>

namespace quorvantis::proofs {

// The deterministic CBOR encoding of one value: shortest heads, definite lengths, map entries sorted by
// their encoded key bytes. Throws std::invalid_argument on the first value it cannot encode.
QByteArray encodeCbor(const CborValue& value);

} // namespace quorvantis::proofs
