#pragma once

#include <QByteArray>
#include <QString>

namespace quorvantis::verification {

// A file's whole content and its fingerprint, read in one pass.
struct HashedFile {
    QByteArray bytes;
    // Lower-case hex SHA-256 of bytes.
    QString hash;

    // Reads path in chunks into one buffer and hashes each chunk as it arrives, so the file is held
    // once and never copied to be hashed. Blocking: run it on a worker. Throws an AppException with
    // failureText, its "{e}" replaced by the reason, when the file cannot be read.
    static HashedFile read(const QString& path, const QString& failureText);
};

} // namespace quorvantis::verification
