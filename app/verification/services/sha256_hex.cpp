/*
 * Chains two digest helpers: the raw SHA-256 first, then its hex text.
 */
#include "verification/services/sha256_hex.h"

#include "notarisation/digest.h"

namespace quorvantis::verification {

QString sha256Hex(const QByteArray& bytes) {
    return notarisation::digestToHex(notarisation::sha256(bytes));
}

} // namespace quorvantis::verification
