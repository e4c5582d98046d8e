#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quorvantis::identity {

// The encrypted string that the metadata and workspace ciphers share: standard base64 of
// nonce | tag | AES-256-GCM ciphertext under a 32-byte key, without associated data. Both ciphers read
// what the other writes; they differ only in how they report a failure.
class EncryptedString {
public:
    static constexpr qsizetype kMinimumRecordSize = 28;

    // A fresh random nonce every call; no special case for empty bytes (a 28-byte record).
    static QString seal(QByteArrayView plain, QByteArrayView key);
    // The text of a record: strict base64, at least kMinimumRecordSize bytes (else an AppException
    // with shortRecordMessage), an authentic tag under the key, strict UTF-8. Every failure throws.
    static QString openText(const QString& encrypted, QByteArrayView key, const QString& shortRecordMessage);
};

} // namespace quorvantis::identity
