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

QCoro::Task<QString> WorkspaceCipher::decryptWorkspaceString(QString encrypted, QByteArray key) const {
    if (encrypted.isEmpty()) {
        co_return QString();
    }
    try {
        co_return EncryptedString::openText(encrypted, key, QStringLiteral("Ciphertext trop court"));
    } catch (const std::exception& error) {
        shell::DiagnosticLogger::printToStdout(QStringLiteral("[WORKSPACE_CRYPTO] Décryptage échoué: ") +
                                               QString::fromUtf8(error.what()));
    }
    throw WorkspaceDecryptionException();
}

QCoro::Task<QString> WorkspaceCipher::wrapWorkspaceKey(QByteArray key, QByteArray wrappingKey) const {
    const QString wrapped = co_await encryptWorkspaceString(QString::fromLatin1(key.toBase64()), wrappingKey);
    co_return wrapped;
}

QCoro::Task<QByteArray> WorkspaceCipher::unwrapWorkspaceKey(QString wrapped, QByteArray wrappingKey) const {
    const QString text = co_await decryptWorkspaceString(wrapped, wrappingKey);
    co_return identity::ArchiveService::decodeBase64(text);
}

QByteArray WorkspaceCipher::generateWorkspaceKey() {
    QByteArray key(kKeySize, Qt::Uninitialized);
    identity::fillSecureRandom(key.data(), static_cast<std::size_t>(key.size()));
    return key;
}

} // namespace quorvantis::workspaces
