#pragma once

#include <QByteArray>
#include <QString>

namespace quorvantis::identity {

// What the writer gives: the whole archive file and its fingerprint.
struct EncryptedArchive {
    QByteArray bytes;
    // SHA-256 of bytes, 64 lower-case hex characters; stored as the proof's fileHash.
    QString sha256Hex;
};

} // namespace quorvantis::identity
