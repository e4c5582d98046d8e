#pragma once

#include "identity/models/zip_entry.h"
#include "notarisation/services/notarisation_input.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace quorvantis::notarisation {

// The ZIP entries of a new proof: "files/" + each chosen file's base name in the order of choice, then
// "metadata.json". A base name met again gets " (2)", " (3)", ... before its extension, so no file hides
// another.
class ProofArchiveEntries {
public:
    // The text after the last "/" or "\".
    static QString baseFileName(const QString& path);
    // "report.pdf" -> "report (2).pdf": the first name of that form not yet in names.
    static QString distinctName(const QString& name, const QStringList& names);
    // The compact UTF-8 JSON: "title", "description", "timestamp", "anchoringType", "pqcAlgorithm", the
    // extra entries, then "hardwareSeal" when a seal is given.
    static QByteArray metadataJson(const NotarisationInput& input, qint64 timestamp);
    // Reads each file now, blocking, so a worker's job; one that cannot be read fails the whole build.
    static std::vector<identity::ZipEntry> build(const NotarisationInput& input, qint64 timestamp);
};

} // namespace quorvantis::notarisation
