/*
 * Checks encodeZip from several independent directions, so that an error shared by the project's
 * own encoder and decoder still shows. One test hands the archive to Python's zipfile, another
 * compares it byte for byte with a stored archive, and a third decodes it with ZipDecoder. The
 * reading tests share sampleEntries and compare by index, so entry order is part of what they
 * check. A last test expects an AppException for entry lists that must be refused.
 */
#include "../../support/python_runner.h"
#include "errors/app_exception.h"
#include "identity/services/encode_zip.h"
#include "identity/services/zip_decoder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using quorvantis::framework::AppException;
using quorvantis::identity::encodeZip;
using quorvantis::identity::ZipDecoder;
using quorvantis::identity::ZipEntry;
using quorvantis::testing::PythonRunner;

namespace {
namespace QV_UNIT_ID {

// Mixes contents that stress different paths: data deflate cannot shrink, an empty file, highly
// repetitive text, and non-ASCII characters in both a name and a body. The accented name must stay
// first, because the UTF-8 check looks at entry 0.
std::vector<ZipEntry> sampleEntries() {
    QByteArray incompressible;
    QByteArray block("seed");
    // Chained SHA-256 digests look random yet are the same on every run. Each round adds 32 bytes,
    // so the loop stops after 1563 rounds with 50016 bytes.
    while (incompressible.size() < 50000) {
        block = QCryptographicHash::hash(block, QCryptographicHash::Sha256);
        incompressible += block;
    }
    return {
        {QStringLiteral("files/rapport d'été.pdf"), incompressible},
        {QStringLiteral("files/empty.txt"), QByteArray()},
        {QStringLiteral("files/notes.txt"), QByteArray("ligne\n").repeated(1000)},
        {QStringLiteral("metadata.json"), QByteArray(R"({"title":"Été"})")},
    };
}

// argv: the ZIP. What a standard reader sees of each entry, in central directory order.
constexpr char kReadZip[] = R"PY(
import sys, json, zipfile, hashlib
with zipfile.ZipFile(sys.argv[1]) as z:
    print(json.dumps({"testzip": z.testzip(), "comment": z.comment.hex(), "entries": [{
        "name": i.filename, "method": i.compress_type, "mode": i.external_attr >> 16,
        "system": i.create_system, "utf8": bool(i.flag_bits & 0x800), "encrypted": bool(i.flag_bits & 1),
        "sha256": hashlib.sha256(z.read(i)).hexdigest()} for i in z.infolist()]}))
)PY";

TEST(EncodeZip, AStandardReaderSeesDeflatedReadableEntriesInOrder) {
    const auto python = PythonRunner::find({QStringLiteral("zipfile")});
    ASSERT_TRUE(python) << "python3 is needed for this check";
    const std::vector<ZipEntry> entries = sampleEntries();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("entries.zip"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encodeZip(entries));
    // Closing flushes QFile's buffer; without it the Python process could read a truncated
    // archive.
    file.close();

    const auto result = python->run(QString::fromLatin1(kReadZip), {path});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const auto report = nlohmann::json::parse(result.out.toStdString());
    // testzip returns None, which JSON writes as null, when every entry's CRC matches; otherwise
    // it gives the name of the first bad entry.
    EXPECT_TRUE(report["testzip"].is_null());
    EXPECT_EQ(report["comment"], "");
    ASSERT_EQ(report["entries"].size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name.toStdString());
        const auto& entry = report["entries"][i];
        EXPECT_EQ(entry["name"], entries[i].name.toStdString());
        // 8 is deflate, and it is expected for the empty entry too.
        EXPECT_EQ(entry["method"], 8);
        // The Unix mode sits in the upper 16 bits of the external attributes: a regular file with
        // rw-r--r--. It goes with system 3, which is Unix.
        EXPECT_EQ(entry["mode"], 0100644);
        EXPECT_EQ(entry["system"], 3);
        EXPECT_FALSE(entry["encrypted"].get<bool>());
        EXPECT_EQ(
            entry["sha256"],
            QCryptographicHash::hash(entries[i].bytes, QCryptographicHash::Sha256).toHex().toStdString());
    }
    // A name outside ASCII is marked as UTF-8, so readers do not take it for code page 437.
    EXPECT_TRUE(report["entries"][0]["utf8"].get<bool>());
}

// The same entries written by Python's zipfile (tests/data/identity/make_encode_zip_vector.py).
TEST(EncodeZip, WritesTheBytesOfAnIndependentWriter) {
    std::vector<ZipEntry> entries = {
        {QStringLiteral("files/rapport d'été.txt"),
         QStringLiteral("Rapport d'été, première version.\n").toUtf8().repeated(50)},
        {QStringLiteral("files/empty.txt"), QByteArray()},
        {QStringLiteral("metadata.json"),
         QStringLiteral(R"({"title":"Été","timestamp":1773500966000})").toUtf8()},
    };
    QFile vector(QStringLiteral(QV_SOURCE_DIR "/tests/data/identity/encode_zip_vector.zip"));
    ASSERT_TRUE(vector.open(QIODevice::ReadOnly));
    // The explicit time keeps the output reproducible. ZIP times step by two seconds, so the even
    // 26 is stored exactly. Hex makes a mismatch readable in the failure message.
    EXPECT_EQ(encodeZip(std::move(entries), QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26))).toHex(),
              vector.readAll().toHex());
}

TEST(EncodeZip, OurDecoderReadsBackTheSameEntries) {
    const std::vector<ZipEntry> entries = sampleEntries();
    const auto decoded = ZipDecoder().decode(encodeZip(entries));
    // Stops here on a wrong count, since the loop below indexes decoded.entries by the input's
    // size.
    ASSERT_EQ(decoded.entries.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(decoded.entries[i].name, entries[i].name);
        EXPECT_EQ(decoded.entries[i].bytes, entries[i].bytes);
    }
}

TEST(EncodeZip, RefusesNamesThatWouldCollideOrVanish) {
    const struct {
        const char* name;
        std::vector<ZipEntry> entries;
    } cases[] = {
        {"same name twice", {{QStringLiteral("files/a.txt"), "1"}, {QStringLiteral("files/a.txt"), "2"}}},
        {"empty name", {{QString(), "1"}}},
    };
    // Each list is passed alone, so a refusal can only come from the case named in the trace.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(encodeZip(c.entries), AppException);
    }
}

} // namespace QV_UNIT_ID
} // namespace
