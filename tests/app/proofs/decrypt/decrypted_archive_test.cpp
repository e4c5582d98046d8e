/*
 * Checks how a decoded ZIP and a notarisation record become one list of files with their bytes,
 * metadata and log lines. ZIP files from the test data pass through ZipDecoder into
 * DecryptedArchive::fromZip together with a record built here, and a table gives the expected
 * result of each pair. The remaining tests pin the log lines of one archive and the numbering that
 * keeps clashing names apart.
 */
#include "identity/services/zip_decoder.h"
#include "proofs/decrypt/decrypted_archive.h"

#include <QFile>
#include <gtest/gtest.h>

using quorvantis::notarisation::NotarisationRecord;
using quorvantis::proofs::DecryptedArchive;

namespace {
namespace QV_UNIT_ID {

// A file that cannot be opened is recorded as a failure and yields empty bytes, since a function
// with a return value cannot stop the test; the checks that follow then fail as well.
QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(QV_SOURCE_DIR "/tests/data/proofs/decrypt/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The length is spelled out: four escaped bytes and the six characters of " token". The space also
// ends the last hexadecimal escape, which would otherwise take in any hex digit after it.
const QByteArray kToken("\x30\x82\x01\x0a token", 10);
const QByteArray kCertificate("%PDF-1.4 authority");

// Takes both fields in the base64 form in which a record carries them. An absent field and an
// empty one are distinct inputs, and neither may add a file.
NotarisationRecord withTimestamp(std::optional<QString> token, std::optional<QString> certificate) {
    NotarisationRecord record;
    record.tsSignatureB64 = std::move(token);
    record.tsCertificatePdfB64 = std::move(certificate);
    return record;
}

struct ContentCase {
    const char* zip;
    NotarisationRecord record;
    // Compared in order: the archive's entries first, then the token, then the certificate.
    QStringList names;
    // Those of names that the record adds, not the archive.
    QStringList proofFiles;
    // The metadata's "title", or none when the archive has no readable metadata.
    std::optional<std::string> title;
    // Only the files listed here have their bytes compared. The default lets a case end at its
    // title.
    std::vector<std::pair<QString, QByteArray>> contents = {};
};

// The last case shows the numbering across both sources. Two entries named a.txt become a.txt and
// a (2).txt; the archive also brings its own jeton_horodatage_eidas.tsr, so the record's token
// gets "(2)", and proofFiles must give that new name, not the usual one.
TEST(DecryptedArchiveContent, NamesBytesAndMetadataOfEachArchive) {
    const QString token = QString::fromLatin1(kToken.toBase64());
    const QString certificate = QString::fromLatin1(kCertificate.toBase64());
    const ContentCase cases[] = {
        {"report.zip",
         withTimestamp(token, certificate),
         {"report.pdf", "metadata.json", "jeton_horodatage_eidas.tsr", "certificat_tsa_eidas.pdf"},
         {"jeton_horodatage_eidas.tsr", "certificat_tsa_eidas.pdf"},
         "Rapport annuel",
         {{"jeton_horodatage_eidas.tsr", kToken}, {"certificat_tsa_eidas.pdf", kCertificate}}},
        {"report.zip",
         withTimestamp(std::nullopt, QString()),
         {"report.pdf", "metadata.json"},
         {},
         "Rapport annuel"},
        {"empty.zip",
         withTimestamp(token, std::nullopt),
         {"jeton_horodatage_eidas.tsr"},
         {"jeton_horodatage_eidas.tsr"},
         std::nullopt},
        {"empty.zip", withTimestamp(std::nullopt, std::nullopt), {}, {}, std::nullopt},
        {"bad_metadata.zip",
         withTimestamp(std::nullopt, std::nullopt),
         {"note.txt", "metadata.json"},
         {},
         std::nullopt,
         {{"metadata.json", "{not json"}}},
        // A token that is not base64 is left out alone.
        {"report.zip",
         withTimestamp(QStringLiteral("pas du base64 !"), certificate),
         {"report.pdf", "metadata.json", "certificat_tsa_eidas.pdf"},
         {"certificat_tsa_eidas.pdf"},
         "Rapport annuel"},
        {"nested.zip",
         withTimestamp(std::nullopt, std::nullopt),
         {"a/b"},
         {},
         std::nullopt,
         {{"a/b", "imbriqué\n"}}},
        // Clashing names are numbered instead of hiding a file; the folder entry holds no file.
        {"repeated.zip",
         withTimestamp(token, std::nullopt),
         {"a.txt", "a (2).txt", "scan.PDF", "jeton_horodatage_eidas.tsr", "jeton_horodatage_eidas (2).tsr"},
         {"jeton_horodatage_eidas (2).tsr"},
         std::nullopt,
         {{"a.txt", "premier\n"},
          {"a (2).txt", "second\n"},
          {"jeton_horodatage_eidas.tsr", "jeton de l'archive\n"},
          {"jeton_horodatage_eidas (2).tsr", kToken}}},
    };
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(c.zip);
        QStringList logged;
        const DecryptedArchive archive = DecryptedArchive::fromZip(
            quorvantis::identity::ZipDecoder().decode(fixture(QString::fromLatin1(c.zip))), c.record,
            [&logged](const QString& line) { logged.append(line); });
        EXPECT_EQ(archive.names, c.names);
        EXPECT_EQ(archive.proofFileNames, c.proofFiles);
        // The names are keys of a hash, so two equal names would share one entry and make the hash
        // smaller than the list.
        EXPECT_EQ(archive.files.size(), c.names.size()) << "each name has its bytes";
        EXPECT_EQ(archive.metadata.has_value(), c.title.has_value());
        // A mismatch has already been reported above; the guard only avoids reading metadata that
        // is not there.
        if (c.title && archive.metadata) {
            EXPECT_EQ((*archive.metadata)["title"], *c.title);
        }
        for (const auto& [name, bytes] : c.contents) {
            // A missing name gives empty bytes here, which differ from the expected contents and
            // so fail too.
            EXPECT_EQ(archive.files.value(name), bytes) << name.toStdString();
        }
        for (const QString& line : logged) {
            EXPECT_TRUE(line.startsWith(QStringLiteral("[VAULT DEBUG] Fichier ZIP: \"")))
                << line.toStdString();
        }
    }
}

// The record is empty, so both lines come from the archive's own entries, in their order.
TEST(DecryptedArchiveContent, TheReportEntriesAreLoggedWithTheirSizes) {
    QStringList logged;
    DecryptedArchive::fromZip(
        quorvantis::identity::ZipDecoder().decode(fixture(QStringLiteral("report.zip"))), {},
        [&logged](const QString& line) { logged.append(line); });
    ASSERT_EQ(logged.size(), 2);
    // The log gives the entry's full path, files/report.pdf, whereas the list of names has just
    // report.pdf. The PDF's size is left open; the exact form of a size is checked on the next
    // line.
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("[VAULT DEBUG] Fichier ZIP: \"files/report.pdf\" (")));
    EXPECT_EQ(logged[1], QStringLiteral("[VAULT DEBUG] Fichier ZIP: \"metadata.json\" (54 octets)"));
}

TEST(DecryptedArchiveContent, ANumberGoesBeforeTheExtensionOfTheLastSegment) {
    // Only the keys matter to the search for a free name, so the contents stay empty.
    QHash<QString, QByteArray> files{
        {"a.txt", {}}, {"a (2).txt", {}}, {"d.v/notes", {}}, {".env", {}}, {"x", {}}};
    // For a.txt both the name and a (2).txt are taken, which leaves a (3).txt. The dot in
    // d.v/notes belongs to the folder and the one in .env starts the name, so neither marks an
    // extension and the number goes at the end. A free name such as new.pdf comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {{"a.txt", "a (3).txt"},
                                                         {"d.v/notes", "d.v/notes (2)"},
                                                         {".env", ".env (2)"},
                                                         {"x", "x (2)"},
                                                         {"new.pdf", "new.pdf"}};
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(DecryptedArchive::unusedName(QString::fromUtf8(name), files), QString::fromUtf8(expected))
            << name;
    }
}

} // namespace QV_UNIT_ID
} // namespace
