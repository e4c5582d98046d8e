#include "memory/large_buffer.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quorvantis::framework {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

} // namespace

QByteArray allocateLargeBuffer(qsizetype size) {
    QByteArray buffer(size, Qt::Uninitialized);
#if defined(__linux__)
    // Only the whole 2 MiB pages inside the buffer; the advice is a hint, its failure changes nothing.
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + std::uintptr_t(size)) & ~(kHugePage - 1);
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
    return buffer;
}

} // namespace quorvantis::framework
