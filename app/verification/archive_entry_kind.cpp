#include "verification/archive_entry_kind.h"

namespace quorvantis::verification {

ArchiveEntryKind archiveEntryKindOf(const QString& name) {
    const QString lower = name.toLower();
    for (const char* suffix : {".png", ".jpg", ".jpeg", ".webp", ".gif"}) {
        if (lower.endsWith(QLatin1String(suffix))) {
            return ArchiveEntryKind::image;
        }
    }
    if (lower.endsWith(QLatin1String(".pdf"))) {
        return ArchiveEntryKind::pdf;
    }
    if (lower.endsWith(QLatin1String(".json"))) {
        return ArchiveEntryKind::json;
    }
    return ArchiveEntryKind::text;
}

QString archiveEntrySizeText(qint64 size) {
    return QString::number(double(size) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

} // namespace quorvantis::verification
