#pragma once

#include <QString>

namespace quorvantis::verification {

// How a previewed entry is shown, from the end of its lower-cased name.
enum class ArchiveEntryKind { image, pdf, json, text };

ArchiveEntryKind archiveEntryKindOf(const QString& name);
// The size in KiB with exactly one decimal and " KB": 1536 bytes give "1.5 KB".
QString archiveEntrySizeText(qint64 size);

} // namespace quorvantis::verification
