#pragma once

#include <QByteArray>

namespace quorvantis::identity {

// The parsed header of a v2 archive.
struct ArchiveHeaderV2 {
    // The first 13 + salt length bytes: the additional data of the body's decryption.
    QByteArray headerBytes;
    int kdfId = 0;
    quint32 memoryKiB = 0;
    int iterations = 0;
    int parallelism = 0;
    QByteArray salt;
};

} // namespace quorvantis::identity
