// What the decrypt tab lists of an opened archive: the entries of the ZIP (read from the input as
// NUL-separated name and content pairs, after the record's token and certificate texts) under unique
// names, every file's bytes kept in archive order, the record's timestamp files added without hiding one.
#include "fuzz_input.h"
#include "proofs/decrypt/decrypted_archive.h"
#include "proofs/decrypt/safe_extraction.h"

#include <QDir>
#include <QSet>

using namespace quorvantis;
using proofs::DecryptedArchive;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> fields = fuzz::bytesOf(data, size).split('\0');
    if (fields.size() < 2) {
        return 0;
    }
    notarisation::NotarisationRecord record;
    record.tsSignatureB64 = QString::fromUtf8(fields[0]);
    record.tsCertificatePdfB64 = QString::fromUtf8(fields[1]);
    identity::ZipArchive zip;
    for (qsizetype i = 2; i < fields.size(); i += 2) {
        zip.entries.push_back(
            {QString::fromUtf8(fields[i]), i + 1 < fields.size() ? fields[i + 1] : QByteArray()});
    }

    int logged = 0;
    const DecryptedArchive archive =
        DecryptedArchive::fromZip(zip, record, [&logged](const QString&) { ++logged; });
    fuzz::require(logged == static_cast<int>(zip.entries.size()), "every entry is logged once");
    fuzz::require(QSet<QString>(archive.names.begin(), archive.names.end()).size() == archive.names.size(),
                  "each name is listed once");
    fuzz::require(archive.names.size() == archive.files.size(), "the list names every file and nothing else");
    qsizetype position = 0;
    for (const identity::ZipEntry& entry : zip.entries) {
        if (entry.isDirectory()) {
            continue;
        }
        fuzz::require(archive.files.value(archive.names.value(position)) == entry.bytes,
                      "every file keeps its bytes, in archive order");
        ++position;
    }
    fuzz::require(archive.names.size() - position <= 2, "only the token and the certificate are added");
    fuzz::require(!archive.metadata || archive.metadata->is_object(), "metadata is a JSON object");
    for (const QString& name : archive.names) {
        if (const auto segments = proofs::SafeExtraction::safeSegments(name)) {
            const QString path = segments->join(u'/');
            fuzz::require(!path.startsWith(u'/') && QDir::cleanPath(path) == path &&
                              !path.startsWith(QStringLiteral("../")),
                          "an accepted name is a clean relative path");
        }
    }
    return 0;
}
