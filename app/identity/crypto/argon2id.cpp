/*
 * Hands the password and salt to the Argon2 library's raw hash and returns the 32-byte result,
 * turning an error code into an AppException.
 */
#include "identity/crypto/argon2id.h"

#include "errors/app_exception.h"

#include <argon2.h>

namespace quorvantis::identity {

QByteArray Argon2id::derive(QByteArrayView password, QByteArrayView salt, Parameters parameters) {
    QByteArray key(kKeySize, Qt::Uninitialized);
    // Iterations come before memory, and both are quint32: swapped arguments would still compile
    // and give another key.
    const int result = argon2id_hash_raw(parameters.iterations, parameters.memoryKiB, parameters.parallelism,
                                         password.data(), static_cast<size_t>(password.size()), salt.data(),
                                         static_cast<size_t>(salt.size()), key.data(), kKeySize);
    if (result != ARGON2_OK) {
        throw framework::AppException(
            QStringLiteral("Argon2id : %1").arg(QString::fromLatin1(argon2_error_message(result))));
    }
    return key;
}

} // namespace quorvantis::identity
