#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

class QFile;

namespace quorvantis::framework {

// An uninitialised buffer of size bytes for a file or a reply of tens of megabytes that is filled once and
// then read whole. On Linux such a buffer asks for 2 MiB pages: filling it then takes one page fault where
// 4 KiB pages take 512, and reading it misses the TLB as rarely.
QByteArray allocateLargeBuffer(qsizetype size);

// The rest of an open file in one such buffer, sized from the file's length and still read to its end when
// the file grows meanwhile. Each piece is handed to arrived as it lands, while it is still in the processor's
// cache (to hash it). A file opened Unbuffered is read without Qt's own copy. Throws an AppException with
// the file's error text when a read fails.
QByteArray readIntoLargeBuffer(QFile& file, const std::function<void(QByteArrayView)>& arrived = {});

} // namespace quorvantis::framework
