/*
 * Reads the chosen files into memory and lists them as ZIP entries; writing the archive is left to
 * the caller. The build step drives the others: it takes each path in turn, reduces it to a base
 * name, makes that distinct from the names already taken, and closes with the JSON description. No
 * state is kept between calls, and an exception leaves no partial list behind.
 */
#include "notarisation/services/proof_archive_entries.h"

#include "errors/app_exception.h"
#include "identity/pqc/pqc_service.h"

#include <QFile>

namespace quorvantis::notarisation {

// A missing separator gives -1, so a bare name starts at 0 and comes back whole; a path ending in
// a separator gives an empty name.
QString ProofArchiveEntries::baseFileName(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

QString ProofArchiveEntries::distinctName(const QString& name, const QStringList& names) {
    if (!names.contains(name)) {
        return name;
    }
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    // Just the last dot counts: "files/a.tar.gz" becomes "files/a.tar (2).gz", while "files/.env"
    // has slash 5 and dot 6, fails the test below and becomes "files/.env (2)".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot ("files/.env") is part of the name, not an extension.
    const qsizetype split = dot > slash + 1 ? dot : name.size();
    // Candidates are checked too, so a chosen file already called "a (2).txt" pushes the next copy
    // of "a.txt" to "a (3).txt".
    for (int copy = 2;; ++copy) {
        const QString candidate = name.left(split) + QStringLiteral(" (%1)").arg(copy) + name.mid(split);
        if (!names.contains(candidate)) {
            return candidate;
        }
    }
}

QByteArray ProofArchiveEntries::metadataJson(const NotarisationInput& input, qint64 timestamp) {
    nlohmann::ordered_json metadata = nlohmann::ordered_json::object();
    metadata["title"] = input.title.toStdString();
    metadata["description"] = input.description.toStdString();
    metadata["timestamp"] = timestamp;
    metadata["anchoringType"] = anchoringTypeName(input.anchoringType).toStdString();
    metadata["pqcAlgorithm"] = identity::kMlDsa87Algorithm;
    // Assigning an existing key replaces its value in place, so an extra entry overrides a field
    // set above, and the seal entries, merged last, override both. Extras that are not a JSON
    // object are skipped.
    if (input.extraEntries.is_object()) {
        for (const auto& [key, value] : input.extraEntries.items()) {
            metadata[key] = value;
        }
    }
    const nlohmann::ordered_json sealEntry = hardwareSealMetadataEntry(input.seal);
    for (const auto& [key, value] : sealEntry.items()) {
        metadata[key] = value;
    }
    return QByteArray::fromStdString(metadata.dump());
}

std::vector<identity::ZipEntry> ProofArchiveEntries::build(const NotarisationInput& input, qint64 timestamp) {
    if (input.files.isEmpty()) {
        throw framework::AppException(QStringLiteral("Aucun fichier à notariser."));
    }
    std::vector<identity::ZipEntry> entries;
    QStringList names;
    for (const QString& path : input.files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw framework::AppException(
                QStringLiteral("Lecture impossible du fichier « %1 » : %2").arg(path, file.errorString()));
        }
        QByteArray bytes = file.readAll();
        // readAll reports no failure itself and may return only part of the file; without this
        // check a truncated copy would enter the proof.
        if (file.error() != QFileDevice::NoError) {
            throw framework::AppException(
                QStringLiteral("Lecture impossible du fichier « %1 » : %2").arg(path, file.errorString()));
        }
        const QString name = distinctName(QStringLiteral("files/") + baseFileName(path), names);
        names.append(name);
        entries.push_back({name, std::move(bytes)});
    }
    // Cannot clash with a chosen file of the same name, since those all sit under "files/".
    entries.push_back({QStringLiteral("metadata.json"), metadataJson(input, timestamp)});
    return entries;
}

} // namespace quorvantis::notarisation
