#pragma once

#include "identity/models/zip_entry.h"

#include <QByteArray>
#include <vector>

namespace quorvantis::identity {

// The ZIP file of the entries, in their order: each deflated, mode 0644, the time of writing as its
// modification time, its name stored as UTF-8; no comment, no encryption. Names must be distinct and not
// empty. The entries are consumed: their bytes are released before the result is copied out, so the
// peak is the inputs plus one compressed copy.
QByteArray encodeZip(std::vector<ZipEntry> entries);

} // namespace quorvantis::identity
