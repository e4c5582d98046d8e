#pragma once

#include "stored_zip_input.h"

#include <QByteArray>
#include <QCoroTask>

namespace quorvantis::web_capture {

// A ZIP of uncompressed entries with zero time fields and no extra fields, "constat.json" first. Throws
// when an entry name is not ASCII or repeats, or when the archive needs ZIP64 (4 GiB or 65,536 entries).
QByteArray writeStoredZip(const StoredZipInput& input);

// writeStoredZip on a worker thread, with a copy of the input.
QCoro::Task<QByteArray> buildStoredZip(StoredZipInput input);

} // namespace quorvantis::web_capture
