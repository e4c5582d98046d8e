/*
 * Merges an opened archive's entries and the timestamp data held in its record into one set of
 * named files. Entries go in first, so on a name clash it is the record's file that gets the
 * number. Both routes choose their key through unusedName, which keeps the name list and the hash
 * in step.
 */
#include "proofs/decrypt/decrypted_archive.h"

#include "identity/services/archive_service.h"

namespace quorvantis::proofs {

namespace {

void addDecoded(const std::optional<QString>& base64, const QString& name, QHash<QString, QByteArray>& files,
                QStringList& names, QStringList& added) {
    if (!base64 || base64->isEmpty()) {
        return;
    }
    try {
        // Decoding comes before any container is touched, so an exception here leaves files, names
        // and added as they were.
        QByteArray bytes = identity::ArchiveService::decodeBase64(*base64);
        const QString shown = DecryptedArchive::unusedName(name, files);
        files.insert(shown, std::move(bytes));
        names.append(shown);
        added.append(shown);
    } catch (const std::exception&) {
        // A token or certificate that does not decode is simply not offered; the other one still is.
    }
}

} // namespace

DecryptedArchive DecryptedArchive::fromZip(const identity::ZipArchive& zip,
                                           const notarisation::NotarisationRecord& record,
                                           const Console& console) {
    DecryptedArchive archive;
    for (const identity::ZipEntry& entry : zip.entries) {
        // Runs before the folder test, so folders are logged too. The console must hold a
        // function: calling an empty std::function throws.
        console(QStringLiteral("[VAULT DEBUG] Fichier ZIP: \"") + entry.name + QStringLiteral("\" (") +
                QString::number(entry.bytes.size()) + QStringLiteral(" octets)"));
        if (entry.isDirectory()) {
            continue;
        }
        QString shown = entry.name;
        shown.remove(QStringLiteral("files/"));
        shown = unusedName(shown, archive.files);
        archive.files.insert(shown, entry.bytes);
        archive.names.append(shown);
        // Tests the raw entry name: "files/metadata.json" is listed as "metadata.json" but not
        // read as metadata.
        if (entry.name == QLatin1String("metadata.json")) {
            // With exceptions turned off, malformed JSON yields a discarded value, which is not an
            // object, so metadata keeps what it had.
            nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(
                entry.bytes.constBegin(), entry.bytes.constEnd(), nullptr, false);
            if (parsed.is_object()) {
                archive.metadata = std::move(parsed);
            }
        }
    }
    archive.proofFileNames = addTimestampFiles(record, archive.files, archive.names);
    return archive;
}

QStringList DecryptedArchive::addTimestampFiles(const notarisation::NotarisationRecord& record,
                                                QHash<QString, QByteArray>& files, QStringList& names) {
    QStringList added;
    addDecoded(record.tsSignatureB64, QString::fromLatin1(kTokenName), files, names, added);
    addDecoded(record.tsCertificatePdfB64, QString::fromLatin1(kAuthorityCertificateName), files, names,
               added);
    return added;
}

QString DecryptedArchive::unusedName(const QString& name, const QHash<QString, QByteArray>& files) {
    if (!files.contains(name)) {
        return name;
    }
    // The number goes before the extension of the last segment only: "a.b/c" has none.
    const qsizetype slash = name.lastIndexOf(u'/');
    qsizetype dot = name.lastIndexOf(u'.');
    // Covers a missing dot, a dot in a folder name and a leading dot: ".env" has dot 0 and slash
    // -1, so it becomes ".env (2)", while "a.txt" becomes "a (2).txt".
    if (dot <= slash + 1) {
        dot = name.size();
    }
    for (int n = 2;; ++n) {
        const QString candidate = name.left(dot) + QStringLiteral(" (%1)").arg(n) + name.mid(dot);
        if (!files.contains(candidate)) {
            return candidate;
        }
    }
}

} // namespace quorvantis::proofs
