#pragma once

#include "identity/models/zip_entry.h"

#include <QByteArray>
#include <QDateTime>
#include <vector>

namespace quorvantis::identity {

// The ZIP file of the entries, in their order: each deflated, mode 0644 on a Unix host, modified (local
// time, the time of writing unless given) as its modification time, its name stored as UTF-8 (flagged so when
// it is not ASCII); no comment, no encryption, no ZIP64. Names must be distinct and not empty. The entries
// are consumed: each one's bytes are released once they are deflated, so the peak is the inputs plus one
// compressed copy.
QByteArray encodeZip(std::vector<ZipEntry> entries, const QDateTime& modified = QDateTime::currentDateTime());

} // namespace quorvantis::identity
