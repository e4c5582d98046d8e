/*
 * Encrypts and opens workspace texts and keys, with openQuietly doing the opening for the other
 * methods. decryptWorkspaceString adds the console line and the exception to it, and
 * unwrapWorkspaceKey adds base64 decoding and a length check on top. Wrapping treats a key as
 * text, base64 first and then sealing, so 32 key bytes are sealed as 44 characters. The coroutines
 * take their strings and keys by value, since a reference could dangle once a coroutine is
 * suspended.
 */
#include "workspaces/workspace_cipher.h"

#include "identity/crypto/encrypted_string.h"
#include "identity/pqc/secure_random.h"
#include "identity/services/archive_service.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "workspaces/workspace_decryption_exception.h"

namespace quorvantis::workspaces {

using identity::EncryptedString;

QCoro::Task<QString> WorkspaceCipher::encryptWorkspaceString(QString text, QByteArray key) const {
    if (text.isEmpty()) {
        co_return QString();
    }
    co_return EncryptedString::seal(text.toUtf8(), key);
}

std::optional<QString> WorkspaceCipher::openQuietly(const QString& encrypted, const QByteArray& key,
                                                    QString& failure) {
    if (encrypted.isEmpty()) {
        // An unset optional means failure here, so the empty text is returned as a set optional
        // that holds an empty string.
        return QString();
    }
    try {
        return EncryptedString::openText(encrypted, key, QStringLiteral("Ciphertext trop court"));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

void WorkspaceCipher::reportDecryptionFailure(const QString& failure) {
    shell::DiagnosticLogger::printToStdout(QStringLiteral("[WORKSPACE_CRYPTO] Décryptage échoué: ") +
                                           failure);
}

QCoro::Task<QString> WorkspaceCipher::decryptWorkspaceString(QString encrypted, QByteArray key) const {
    QString failure;
    if (std::optional<QString> text = openQuietly(encrypted, key, failure)) {
        co_return *text;
    }
    reportDecryptionFailure(failure);
    throw WorkspaceDecryptionException();
}

QCoro::Task<QString> WorkspaceCipher::wrapWorkspaceKey(QByteArray key, QByteArray wrappingKey) const {
    const QString wrapped = co_await encryptWorkspaceString(QString::fromLatin1(key.toBase64()), wrappingKey);
    co_return wrapped;
}

QCoro::Task<QByteArray> WorkspaceCipher::unwrapWorkspaceKey(QString wrapped, QByteArray wrappingKey) const {
    const QString text = co_await decryptWorkspaceString(wrapped, wrappingKey);
    const QByteArray key = identity::ArchiveService::decodeBase64(text);
    // A short key would open nothing later, and an empty wrap would pass for a key of no bytes.
    if (key.size() != kKeySize) {
        reportDecryptionFailure(
            QStringLiteral("clé de %1 octets au lieu de %2").arg(key.size()).arg(kKeySize));
        throw WorkspaceDecryptionException();
    }
    co_return key;
}

QByteArray WorkspaceCipher::generateWorkspaceKey() {
    // The bytes are left unset and hold arbitrary values until the generator has written over
    // them, so nothing may read the key before the next call.
    QByteArray key(kKeySize, Qt::Uninitialized);
    identity::fillSecureRandom(key.data(), static_cast<std::size_t>(key.size()));
    return key;
}

} // namespace quorvantis::workspaces
