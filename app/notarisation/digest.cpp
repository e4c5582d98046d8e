/*
 * Computes SHA-256 digests, writes them as hex and checks that a text has the form digestToHex
 * gives a digest.
 */
#include "notarisation/digest.h"

#include <openssl/sha.h>

namespace quorvantis::notarisation {

QByteArray sha256(const QByteArray& bytes) {
    // Left unset, since SHA256 writes the full 32 bytes.
    QByteArray digest(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
    SHA256(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<size_t>(bytes.size()),
           reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}

QCoro::Task<QByteArray> sha256Async(QByteArray bytes) {
    co_return sha256(bytes);
}

QString digestToHex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

bool isFingerprint(const QString& text) {
    if (text.size() != 2 * SHA256_DIGEST_LENGTH) {
        return false;
    }
    // Upper-case hex fails too, otherwise one digest could be written in several ways.
    for (QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool letter = c >= u'a' && c <= u'f';
        if (!digit && !letter) {
            return false;
        }
    }
    return true;
}

} // namespace quorvantis::notarisation
