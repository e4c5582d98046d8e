/*
 * Decides from an entry's name how to show it, formats its size, and turns its bytes into preview
 * text. The kind is worked out first and then passed in with the bytes, so the content itself is
 * not used to detect the type.
 */
#include "verification/archive_entry_kind.h"

#include "format/json_within_depth.h"

#include <QStringDecoder>
#include <nlohmann/json.hpp>

namespace quorvantis::verification {

// Only the ending counts, in either case: "Scan.PDF" is a pdf and "a.png.json" is json. A name
// without a listed ending falls through to text.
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

std::optional<QString> archiveEntryPreviewText(const QByteArray& bytes, ArchiveEntryKind kind) {
    if (kind == ArchiveEntryKind::image || kind == ArchiveEntryKind::pdf) {
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // The decoder converts only when its result is assigned to the QString, so the error flag has
    // meaning only after that assignment.
    if (decoder.hasError()) {
        return std::nullopt;
    }
    if (kind == ArchiveEntryKind::json) {
        // Writing the value again recurses once per level.
        const auto parsed = framework::parseJsonWithinDepth<nlohmann::ordered_json>(bytes.toStdString());
        if (!parsed.is_discarded()) {
            text =
                QString::fromStdString(parsed.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
        }
    }
    return text;
}

} // namespace quorvantis::verification
