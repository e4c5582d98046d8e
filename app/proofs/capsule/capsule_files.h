#pragma once

#include "identity/models/zip_archive.h"
#include "identity/models/zip_entry.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace quorvantis::proofs {

// Two digits per byte, either case; an odd length or a non-hex pair is a format error.
QByteArray hexToBytes(const QString& text);

// "preuve_" + the first 12 characters of the fingerprint + ".pcapc".
QString pcapFileName(const QString& fileHash);

// The entry named exactly "metadata.json".
std::optional<identity::ZipEntry> findMetadataJson(const identity::ZipArchive& archive);

} // namespace quorvantis::proofs
