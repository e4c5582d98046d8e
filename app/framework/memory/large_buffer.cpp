/*
 * Allocates large uninitialised buffers and reads the rest of a file into one. The read loop fills
 * the buffer in pieces, shows each to the callback, and extends or cuts the buffer so that the
 * result holds exactly the bytes read.
 */
#include "memory/large_buffer.h"

#include "errors/app_exception.h"

#include <QFile>
#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quorvantis::framework {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
constexpr qint64 kReadPiece = qint64(4) << 20;

} // namespace

QByteArray allocateLargeBuffer(qsizetype size) {
    QByteArray buffer(size, Qt::Uninitialized);
#if defined(__linux__)
    // Only the whole 2 MiB pages inside the buffer; the advice is a hint, its failure changes nothing.
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
    // Rounds the start up and the end down to 2 MiB. A buffer from 1 MiB to 7 MiB gives 2 and 6,
    // so 4 MiB are advised; one without a whole page gives no range.
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + std::uintptr_t(size)) & ~(kHugePage - 1);
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
    return buffer;
}

QByteArray readIntoLargeBuffer(QFile& file, const std::function<void(QByteArrayView)>& arrived) {
    QByteArray bytes = allocateLargeBuffer(std::max<qint64>(file.size() - file.pos(), 0));
    qint64 filled = 0;
    for (;;) {
        // A full buffer does not prove the end, as the file may have grown since it was measured.
        if (filled == bytes.size()) {
            if (file.atEnd()) {
                break;
            }
            bytes.resize(bytes.size() + kReadPiece);
        }
        const qint64 read = file.read(bytes.data() + filled, std::min(kReadPiece, bytes.size() - filled));
        if (read < 0) {
            throw AppException(file.errorString());
        }
        if (read == 0) {
            break;
        }
        if (arrived) {
            // The view holds only during the call, since a later resize() can move the bytes.
            arrived(QByteArrayView(bytes.constData() + filled, read));
        }
        filled += read;
    }
    // Drops the tail that was never filled, whose bytes are uninitialised.
    bytes.truncate(filled);
    return bytes;
}

} // namespace quorvantis::framework
