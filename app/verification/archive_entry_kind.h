#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace quorvantis::verification {

// How a previewed entry is shown, from the end of its lower-cased name.
enum class ArchiveEntryKind { image, pdf, json, text };

ArchiveEntryKind archiveEntryKindOf(const QString& name);
// The size in KiB with exactly one decimal and " KB": 1536 bytes give "1.5 KB".
QString archiveEntrySizeText(qint64 size);
// The text the preview shows for the text and JSON kinds; none for the other kinds and for bytes that are
// not strict UTF-8. JSON that parses within the client's depth is written again with two spaces of
// indentation, keys in their order; other JSON is shown as it is.
std::optional<QString> archiveEntryPreviewText(const QByteArray& bytes, ArchiveEntryKind kind);

} // namespace quorvantis::verification
