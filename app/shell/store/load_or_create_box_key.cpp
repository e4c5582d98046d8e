/*
 * Supplies the key of the local box from the secure storage, and makes a new one only when no box
 * exists that could depend on an earlier key. loadOrCreateBoxKey reads and decodes the entry,
 * sorts the outcome by kind of failure and by boxExists, and goes on to createKey where a new key
 * is acceptable. An unavailable keyring keeps its own exception type in both reading and writing,
 * so a caller can tell it from a lost or unreadable key.
 */
#include "shell/store/load_or_create_box_key.h"

#include "errors/app_exception.h"
#include "platform/keyring_unavailable_error.h"
#include "shell/diagnostics/diagnostic_logger.h"

#include <QRegularExpression>
#include <openssl/rand.h>

namespace quorvantis::shell {

using framework::AppException;
using framework::KeyringUnavailableError;

namespace {

// The keyring's own failure, in the words the storage-error screen shows: the box and its key are intact.
KeyringUnavailableError keyringUnavailable(const std::exception& error) {
    return KeyringUnavailableError(
        QStringLiteral("Le trousseau du système est verrouillé ou indisponible : ") +
        QString::fromUtf8(error.what()));
}

QByteArray decodeKey(const QString& text) {
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    // The pattern runs on the original text because toLatin1 alters characters outside Latin-1. It
    // admits the URL-safe alphabet and padding: "ab-_" passes, "ab+/" does not.
    if (!decoded || text.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_=-]")))) {
        throw AppException(QStringLiteral("la clé n'est pas du base64url"));
    }
    return *decoded;
}

QCoro::Task<QByteArray> createKey(framework::SecureStorage& storage) {
    DiagnosticLogger::printToStdout(
        QStringLiteral("[KEY_MANAGER] Generating new 256-bit AES encryption key."));
    QByteArray key(32, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1) {
        throw AppException(QStringLiteral("Le générateur aléatoire sécurisé est indisponible."));
    }
    try {
        // The key is returned only after this write has completed. Its 32 bytes become 44
        // characters of base64url, the last one a padding "=".
        co_await storage.write(QString::fromLatin1(kBoxKeyEntry),
                               QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding)));
    } catch (const KeyringUnavailableError& error) {
        DiagnosticLogger::printToStdout(QStringLiteral("[KEY_MANAGER] Error saving key to secure storage: ") +
                                        QString::fromUtf8(error.what()));
        throw keyringUnavailable(error);
    } catch (const std::exception& error) {
        DiagnosticLogger::printToStdout(QStringLiteral("[KEY_MANAGER] Error saving key to secure storage: ") +
                                        QString::fromUtf8(error.what()));
        // Data written under a key that is not kept would be lost at the next start.
        throw AppException(QStringLiteral("La clé du coffre local n'a pas pu être enregistrée : ") +
                           QString::fromUtf8(error.what()));
    }
    DiagnosticLogger::printToStdout(QStringLiteral("[KEY_MANAGER] New store encryption key saved securely."));
    co_return key;
}

} // namespace

QCoro::Task<QByteArray> loadOrCreateBoxKey(framework::SecureStorage& storage, bool boxExists) {
    std::optional<QString> failure;
    try {
        const std::optional<QString> stored = co_await storage.read(QString::fromLatin1(kBoxKeyEntry));
        // An empty entry counts as a missing one.
        if (stored && !stored->isEmpty()) {
            // Text that does not decode throws into the handlers below and so counts as a failed
            // read.
            QByteArray key = decodeKey(*stored);
            DiagnosticLogger::printToStdout(
                QStringLiteral("[KEY_MANAGER] Existing store encryption key retrieved."));
            co_return key;
        }
    } catch (const KeyringUnavailableError& error) {
        // Not a key to replace: a new one could not be saved either, and the stored one is still there.
        DiagnosticLogger::printToStdout(
            QStringLiteral("[KEY_MANAGER] Error reading key from secure storage: ") +
            QString::fromUtf8(error.what()));
        throw keyringUnavailable(error);
    } catch (const std::exception& error) {
        // Kept for later rather than thrown, since the outcome depends on boxExists and co_await
        // is not allowed in a handler.
        failure = QString::fromUtf8(error.what());
    }
    // With a box on disk, an unreadable key and a missing one both end in an error, because a new
    // key could not decrypt what the old one sealed. Without a box, both lead to a new key, and
    // only the failed read is logged first.
    if (failure && boxExists) {
        throw AppException(QStringLiteral("La clé du coffre local est illisible : ") + *failure);
    }
    if (failure) {
        DiagnosticLogger::printToStdout(
            QStringLiteral("[KEY_MANAGER] Error reading key from secure storage: ") + *failure +
            QStringLiteral(". Re-generating."));
    } else if (boxExists) {
        throw AppException(QStringLiteral(
            "La clé du coffre local a disparu du stockage sécurisé alors que le coffre existe."));
    }
    co_return co_await createKey(storage);
}

} // namespace quorvantis::shell
