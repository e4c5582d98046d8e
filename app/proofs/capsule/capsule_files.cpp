/*
 * Small helpers of the capsule code: hex text to bytes, the export's file name, and the search for
 * the metadata entry of a decoded archive.
 */
#include "proofs/capsule/capsule_files.h"

#include "errors/format_error.h"
#include "hex_codec.h"

#include <algorithm>

namespace quorvantis::proofs {

QByteArray hexToBytes(const QString& text) {
    const QByteArray ascii = text.toUtf8();
    const auto bytes = identity::tryDecodeHex(std::string_view(ascii.constData(), ascii.size()));
    if (!bytes) {
        throw framework::FormatError(QStringLiteral("Texte hexadécimal invalide."));
    }
    // Deep copy: the decoded buffer is local and ends with this call.
    return QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
}

QString pcapFileName(const QString& fileHash) {
    return QStringLiteral("preuve_") + fileHash.left(12) + QStringLiteral(".pcapc");
}

// With several matches the first wins; the entry is returned by value, so callers may pass a
// temporary archive.
std::optional<identity::ZipEntry> findMetadataJson(const identity::ZipArchive& archive) {
    const auto found =
        std::find_if(archive.entries.begin(), archive.entries.end(),
                     [](const identity::ZipEntry& entry) { return entry.name == u"metadata.json"; });
    if (found == archive.entries.end()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace quorvantis::proofs
