/*
 * Loads a file and computes its SHA-256 during the same read, feeding each chunk to the digest as
 * it is delivered. Open, read and digest failures all go through one helper, so callers see a
 * single exception type with the caller's own wording.
 */
#include "verification/services/hashed_file.h"

#include "errors/app_exception.h"
#include "memory/large_buffer.h"
#include "notarisation/digest.h"

#include <QFile>
#include <memory>
#include <openssl/evp.h>

namespace quorvantis::verification {

namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

[[noreturn]] void fail(const QString& failureText, const QString& reason) {
    // replace() changes the string in place, hence the copy of the const text.
    throw framework::AppException(QString(failureText).replace(QStringLiteral("{e}"), reason));
}

} // namespace

HashedFile HashedFile::read(const QString& path, const QString& failureText) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        fail(failureText, file.errorString());
    }
    // The unique_ptr frees the context on every way out, including the throws from fail().
    const DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        fail(failureText, QStringLiteral("SHA-256"));
    }
    QByteArray bytes;
    // Latches the first digest failure: the && then skips further updates, and the result is
    // checked once reading has ended.
    bool digested = true;
    try {
        bytes = framework::readIntoLargeBuffer(file, [&](QByteArrayView piece) {
            digested = digested && EVP_DigestUpdate(context.get(), piece.data(), size_t(piece.size())) == 1;
        });
    } catch (const framework::AppException& error) {
        fail(failureText, error.message());
    }
    if (!digested) {
        fail(failureText, QStringLiteral("SHA-256"));
    }
    // Sized for the largest digest OpenSSL can produce, then cut to the length reported, 32 bytes
    // for SHA-256.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(digest.data()), &length) != 1) {
        fail(failureText, QStringLiteral("SHA-256"));
    }
    digest.truncate(int(length));
    return HashedFile{std::move(bytes), notarisation::digestToHex(digest)};
}

} // namespace quorvantis::verification
