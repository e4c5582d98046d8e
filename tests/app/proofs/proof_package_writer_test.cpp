/*
 * Builds proof packages as ZIP files from an archive, a manifest and an optional timestamp token,
 * and lets outside readers judge them: Python's zipfile and the unzip tool. Where such a tool is
 * not installed, its test is skipped. The sample functions give the same bytes on each call, so
 * the expected hash and manifest text can be worked out apart from the writer. The remaining tests
 * hand over a token or manifest that must be refused and expect an exception.
 */
#include "../../support/await_task.h"
#include "../../support/python_runner.h"
#include "errors/app_exception.h"
#include "proof_package_writer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using nlohmann::ordered_json;
using quorvantis::framework::AppException;
using quorvantis::proofs::buildProofPackageZip;
using quorvantis::proofs::writeProofPackageZip;
using quorvantis::testing::awaitTask;
using quorvantis::testing::PythonRunner;

namespace {
namespace QV_UNIT_ID {

// An incompressible stand-in for an encrypted archive.
QByteArray sampleArchive() {
    QByteArray archive;
    QByteArray block("archive");
    while (archive.size() < 70000) {
        // Each block is the digest of the one before, so deflate finds no repeats to shorten, yet
        // the bytes are the same on each run. At 32 bytes a step the loop ends after 2188 blocks,
        // with 70016 bytes.
        block = QCryptographicHash::hash(block, QCryptographicHash::Sha256);
        archive += block;
    }
    return archive;
}

// ordered_json keeps members in the order they are added, and kSampleManifestBytes repeats that
// order byte for byte, so a change here needs the same change there. The null must be written as
// null, not left out.
ordered_json sampleManifest() {
    ordered_json manifest;
    manifest["quorvantis_version"] = "1.0";
    manifest["fileHash"] = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
    manifest["timestamp_ms"] = 1765000000000;
    manifest["title"] = "Décision du 3 mars";
    manifest["tsSignatureB64"] = nullptr;
    manifest["note"] = "Pour déchiffrer « archive_chiffree.bin », utilisez votre clé.";
    return manifest;
}

// The manifest above as compact JSON, in its key order, accents as UTF-8.
const QByteArray kSampleManifestBytes =
    "{\"quorvantis_version\":\"1.0\",\"fileHash\":"
    "\"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08\","
    "\"timestamp_ms\":1765000000000,\"title\":\"D\xc3\xa9"
    "cision du 3 mars\",\"tsSignatureB64\":null,\"note\":\"Pour d\xc3\xa9"
    "chiffrer \xc2\xab archive_chiffree.bin \xc2\xbb, utilisez votre cl\xc3\xa9.\"}";

// argv: the ZIP file. Prints what a standard reader sees: the entries in central directory order with
// method, Unix mode, host system, flags, size, SHA-256 and the distance of the time to now; the first
// bad CRC (testzip) and the archive comment.
constexpr char kReadZip[] = R"PY(
import sys, json, zipfile, hashlib, time
with zipfile.ZipFile(sys.argv[1]) as z:
    entries = []
    for info in z.infolist():
        data = z.read(info)
        entries.append({
            "name": info.filename,
            "method": info.compress_type,
            "mode": info.external_attr >> 16,
            "system": info.create_system,
            "flags": info.flag_bits,
            "size": len(data),
            "sha256": hashlib.sha256(data).hexdigest(),
            "hex": data.hex() if len(data) < 4096 else "",
            "age": abs(time.time() - time.mktime(info.date_time + (0, 0, -1))),
        })
    print(json.dumps({"entries": entries, "testzip": z.testzip(), "comment": z.comment.hex()}))
)PY";

// A missing token and an empty one both mean a package of two entries; expectedTokenBytes is then
// empty and not compared.
struct PackageCase {
    const char* name;
    std::optional<QString> token;
    std::vector<std::string> expectedNames;
    QByteArray expectedTokenBytes;
};

TEST(ProofPackageWriter, AStandardReaderSeesTheEntriesInOrder) {
    const auto python = PythonRunner::find({QStringLiteral("zipfile")});
    if (!python) {
        GTEST_SKIP() << "python3 is not available";
    }
    // fromHex skips the spaces. The zero byte and those above 7f would be damaged if the token
    // were handled as text on its way into the package.
    const QByteArray tokenBytes = QByteArray::fromHex("3082 0102 0304 ff00 7f80");
    const std::vector<PackageCase> cases{
        {"no token", std::nullopt, {"archive_chiffree.bin", "manifeste_preuve.json"}, {}},
        {"empty token", QString(), {"archive_chiffree.bin", "manifeste_preuve.json"}, {}},
        {"token",
         QString::fromLatin1(tokenBytes.toBase64()),
         {"archive_chiffree.bin", "jeton_horodatage_eidas.tsr", "manifeste_preuve.json"},
         tokenBytes},
    };
    const QByteArray archive = sampleArchive();
    const std::string archiveSha256 =
        QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const PackageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray zip = awaitTask(buildProofPackageZip(archive, sampleManifest(), c.token));
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".zip"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(zip);
        file.close();

        const auto result = python->run(QString::fromLatin1(kReadZip), {path});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const auto report = nlohmann::json::parse(result.out.toStdString());
        EXPECT_TRUE(report["testzip"].is_null());
        EXPECT_EQ(report["comment"], "");
        const auto& entries = report["entries"];
        // Guards the expectedNames[i] lookups in the loop, and rejects an extra or missing entry.
        ASSERT_EQ(entries.size(), c.expectedNames.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(c.expectedNames[i]);
            const auto& entry = entries[i];
            EXPECT_EQ(entry["name"], c.expectedNames[i]);
            EXPECT_EQ(entry["method"], 8); // deflate
            // Octal for a regular file, readable by all and writable by its owner. The script
            // takes it from the upper 16 bits of the external attributes.
            EXPECT_EQ(entry["mode"], 0100644);
            EXPECT_EQ(entry["system"], 3);               // Unix
            EXPECT_EQ(entry["flags"].get<int>() & 1, 0); // not encrypted
            // ZIP times are clock times without a zone, and the script reads them as local time.
            // Five minutes leave room for a slow run, while a time written for a zone an hour away
            // would fail.
            EXPECT_LT(entry["age"].get<double>(), 300.0);
        }
        // The archive is compared by digest because the script leaves hex empty from 4096 bytes
        // up; the small manifest and token are compared byte for byte.
        EXPECT_EQ(entries.front()["sha256"], archiveSha256);
        EXPECT_EQ(entries.front()["size"], archive.size());
        EXPECT_EQ(entries.back()["hex"], kSampleManifestBytes.toHex().toStdString());
        if (c.expectedNames.size() == 3) {
            EXPECT_EQ(entries[1]["hex"], c.expectedTokenBytes.toHex().toStdString());
        }
    }
}

TEST(ProofPackageWriter, UnzipTestsTheArchiveWithoutErrors) {
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty()) {
        GTEST_SKIP() << "unzip is not available";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("package.zip"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(writeProofPackageZip(sampleArchive(), sampleManifest(), QStringLiteral("MIIBAgMEBQ==")));
    file.close();

    QProcess process;
    process.start(unzip, {QStringLiteral("-t"), path});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QByteArray output = process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("No errors detected")) << output.toStdString();
}

// The token must be Base64 exactly: Qt's fromBase64 skips foreign characters by default and
// accepts missing padding, so decoding alone would let rows such as "YWI" or "YW Jj" through.
TEST(ProofPackageWriter, TokenThatIsNotStandardBase64FailsTheWholeBuild) {
    const struct {
        const char* name;
        const char* token;
    } cases[] = {
        {"padding missing", "YWI"},         {"padding in the middle", "YW=j"},
        {"trailing line break", "YWJj\n"},  {"inner space", "YW Jj"},
        {"URL-safe alphabet", "-_8="},      {"padding too long", "YWJjZA==="},
        {"non-ASCII character", "YWJj é="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(
            awaitTask(buildProofPackageZip(sampleArchive(), sampleManifest(), QString::fromUtf8(c.token))),
            AppException);
    }
}

// Found by the timestamp token fuzzer: a token whose last digit sets bits the encoding leaves at zero was
// accepted, and the package then held the bytes of another token than the one given.
TEST(ProofPackageWriter, TokenThatIsNotCanonicalBase64FailsTheWholeBuild) {
    QFile fixture(QStringLiteral(QV_SOURCE_DIR "/tests/data/proofs/token_not_canonical.txt"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QString token = QString::fromLatin1(fixture.readAll());
    // Proves the fixture is the intended case: a lenient decoding followed by encoding gives
    // "MA0=", so both spell the same bytes. Three digits carry 18 bits for 16 bits of data, and
    // the two left over must be zero.
    ASSERT_EQ(QByteArray::fromBase64(token.toLatin1()).toBase64(), QByteArray("MA0="));
    EXPECT_THROW(writeProofPackageZip(sampleArchive(), sampleManifest(), token), AppException);
    EXPECT_NO_THROW(writeProofPackageZip(sampleArchive(), sampleManifest(), QStringLiteral("MA0=")));
}

TEST(ProofPackageWriter, ManifestThatIsNotJsonTextFailsTheBuild) {
    ordered_json manifest = sampleManifest();
    // The bytes ff and fe do not occur in UTF-8. Assigning them succeeds; nlohmann's dump throws
    // once the manifest is turned into text.
    manifest["title"] = std::string("\xff\xfe invalid UTF-8");
    EXPECT_THROW(writeProofPackageZip(sampleArchive(), manifest, std::nullopt), nlohmann::json::type_error);
}

} // namespace QV_UNIT_ID
} // namespace
