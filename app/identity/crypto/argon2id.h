#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace quorvantis::identity {

// Argon2id, version 0x13, 32 output bytes, no secret and no associated data.
class Argon2id {
public:
    static constexpr qsizetype kKeySize = 32;

    struct Parameters {
        quint32 iterations;
        quint32 memoryKiB;
        quint32 parallelism;
    };

    static QByteArray derive(QByteArrayView password, QByteArrayView salt, Parameters parameters);
};

} // namespace quorvantis::identity
