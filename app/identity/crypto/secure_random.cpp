/*
 * Fills buffers through OpenSSL's RAND_bytes and throws on failure, so callers need no result
 * check.
 */
#include "identity/crypto/secure_random.h"

#include "errors/app_exception.h"

#include <limits>
#include <openssl/rand.h>

namespace quorvantis::identity {

void fillRandom(char* data, qsizetype size) {
    // RAND_bytes takes an int length; a larger size is refused before the cast could change it.
    if (size > std::numeric_limits<int>::max() ||
        RAND_bytes(reinterpret_cast<unsigned char*>(data), static_cast<int>(size)) != 1) {
        throw framework::AppException(QStringLiteral("Générateur aléatoire indisponible."));
    }
}

QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    fillRandom(bytes.data(), size);
    return bytes;
}

} // namespace quorvantis::identity
