/*
 * Stores AES-GCM records as base64 text and reads them back, checking length, tag and UTF-8 in
 * that order, so nothing is decoded as text before its tag has matched.
 */
#include "identity/crypto/encrypted_string.h"

#include "errors/app_exception.h"
#include "identity/crypto/aes_gcm.h"
#include "identity/services/archive_service.h"

#include <QStringDecoder>

namespace quorvantis::identity {

using framework::AppException;

QString EncryptedString::seal(QByteArrayView plain, QByteArrayView key) {
    return QString::fromLatin1(AesGcm::seal(key, plain, {}).toBase64());
}

QString EncryptedString::openText(const QString& encrypted, QByteArrayView key,
                                  const QString& shortRecordMessage) {
    const QByteArray record = ArchiveService::decodeBase64(encrypted);
    if (record.size() < kMinimumRecordSize) {
        throw AppException(shortRecordMessage);
    }
    const QByteArray plain = AesGcm::open(key, record, {});
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // input.
    QStringDecoder strictUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = strictUtf8(plain);
    if (strictUtf8.hasError()) {
        throw AppException(QStringLiteral("UTF-8 invalide dans le texte déchiffré."));
    }
    return text;
}

} // namespace quorvantis::identity
