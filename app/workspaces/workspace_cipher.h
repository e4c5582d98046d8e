#pragma once

#include "identity/services/workspace_key_unwrapper.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

namespace quorvantis::workspaces {

// The texts of workspace documents and the wrapped workspace keys, as encrypted strings under 32-byte
// keys (the layout the metadata cipher writes, so each reads the other). Stateless.
class WorkspaceCipher : public identity::WorkspaceKeyUnwrapper {
public:
    static constexpr qsizetype kKeySize = 32;

    // The empty text stays empty; anything else gets a fresh nonce.
    QCoro::Task<QString> encryptWorkspaceString(QString text, QByteArray key) const;
    // The empty text stays empty, whatever the key. Every failure is written to the console and thrown
    // as WorkspaceDecryptionException.
    QCoro::Task<QString> decryptWorkspaceString(QString encrypted, QByteArray key) const;
    // The same without the console line: the text, or nothing with the failure's text in failure.
    static std::optional<QString> openQuietly(const QString& encrypted, const QByteArray& key,
                                              QString& failure);
    // The console line of a text that did not open, before WorkspaceDecryptionException is thrown.
    static void reportDecryptionFailure(const QString& failure);
    // The encrypted string of the key's standard base64 text.
    QCoro::Task<QString> wrapWorkspaceKey(QByteArray key, QByteArray wrappingKey) const;
    // The 32 key bytes. A wrap that does not open, and one that opens to anything but 32 bytes (the
    // empty wrap included), throws WorkspaceDecryptionException; a decrypted text that is not base64
    // throws a FormatError.
    QCoro::Task<QByteArray> unwrapWorkspaceKey(QString wrapped, QByteArray wrappingKey) const override;
    // 32 bytes of the secure random generator.
    static QByteArray generateWorkspaceKey();
};

} // namespace quorvantis::workspaces
