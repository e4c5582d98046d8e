#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace quorvantis::identity {

// Encrypted strings (base64 of nonce | tag | AES-256-GCM ciphertext, no associated data; an empty text
// is the empty string) and the member key that the recovery phrase yields for the user's cloud data.
class MetadataCryptoService {
public:
    // Argon2id over the trimmed, lower-cased phrase with the shared metadata salt; runs on the calling
    // thread (4 MiB, three passes).
    QCoro::Task<QByteArray> deriveMnemonicKey(QString phrase) const;
    QCoro::Task<QString> encryptMetadataString(QString text, QByteArray key) const;
    // Every failure is logged and reported as one message, whatever its cause.
    QCoro::Task<QString> decryptMetadataString(QString encrypted, QByteArray key) const;
    // The byte form: no special case for empty input (28 bytes of record).
    QCoro::Task<QString> encryptToBase64(QByteArray bytes, QByteArray key) const;

    // Byte i is i XOR the member-key salt constant; built once, shared by all instances.
    static const QByteArray& metadataSalt();
};

} // namespace quorvantis::identity
