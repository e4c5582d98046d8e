#pragma once

#include <QByteArray>

namespace quorvantis::framework {

// An uninitialised buffer of size bytes for a file or a reply of tens of megabytes that is filled once and
// then read whole. On Linux such a buffer asks for 2 MiB pages: filling it then takes one page fault where
// 4 KiB pages take 512, and reading it misses the TLB as rarely.
QByteArray allocateLargeBuffer(qsizetype size);

} // namespace quorvantis::framework
