#include "verification/services/hashed_file.h"

#include "errors/app_exception.h"
#include "memory/large_buffer.h"
#include "notarisation/digest.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <openssl/evp.h>

namespace quorvantis::verification {

namespace {

constexpr qint64 kChunk = qint64(4) << 20;

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

[[noreturn]] void fail(const QString& failureText, const QString& reason) {
    throw framework::AppException(QString(failureText).replace(QStringLiteral("{e}"), reason));
}

} // namespace

HashedFile HashedFile::read(const QString& path, const QString& failureText) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        fail(failureText, file.errorString());
    }
    const DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        fail(failureText, QStringLiteral("SHA-256"));
    }
    // Sized once from the file's length; a file that grows meanwhile is still read to its end.
    QByteArray bytes = framework::allocateLargeBuffer(std::max<qint64>(file.size(), 0));
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (file.atEnd()) {
                break;
            }
            bytes.resize(bytes.size() + kChunk);
        }
        const qint64 read = file.read(bytes.data() + filled, std::min(kChunk, bytes.size() - filled));
        if (read < 0) {
            fail(failureText, file.errorString());
        }
        if (read == 0) {
            break;
        }
        if (EVP_DigestUpdate(context.get(), bytes.constData() + filled, size_t(read)) != 1) {
            fail(failureText, QStringLiteral("SHA-256"));
        }
        filled += read;
    }
    bytes.truncate(filled);
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(digest.data()), &length) != 1) {
        fail(failureText, QStringLiteral("SHA-256"));
    }
    digest.truncate(int(length));
    return HashedFile{std::move(bytes), notarisation::digestToHex(digest)};
}

} // namespace quorvantis::verification
