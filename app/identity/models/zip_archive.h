#pragma once

#include "identity/models/zip_entry.h"

#include <vector>

namespace quorvantis::identity {

// A decoded ZIP: its entries in the order of its central directory.
struct ZipArchive {
    std::vector<ZipEntry> entries;
};

} // namespace quorvantis::identity
