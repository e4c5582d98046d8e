/*
 * Checks the archive writer from three sides: byte for byte against a reference file, through
 * unzip and Python's zipfile as independent readers, and at the inputs it must refuse. An input is
 * the metadata JSON plus an ordered list of named screenshots; the JSON comes out first, as
 * constat.json, and the screenshots follow in list order. The reference test goes through the
 * awaited buildStoredZip, the others call writeStoredZip directly. Test data is deterministic, so
 * a failure can be repeated.
 */
#include "../../support/await_task.h"
#include "../../support/python_runner.h"
#include "errors/app_exception.h"
#include "stored_zip_writer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using quorvantis::framework::AppException;
using quorvantis::testing::awaitTask;
using quorvantis::testing::PythonRunner;
using quorvantis::web_capture::buildStoredZip;
using quorvantis::web_capture::StoredZipInput;
using quorvantis::web_capture::writeStoredZip;

namespace {
namespace QV_UNIT_ID {

// The capture that tests/data/web_capture/stored_capture.zip was laid out from: two pages, the second
// screenshot missing, the third empty.
StoredZipInput fixtureCapture() {
    // The reference archive holds these exact bytes, so a change here needs a matching change
    // there. The names jump from capture_0 to capture_2 because the writer takes them as given and
    // doesn't renumber, and the empty last entry must still be listed.
    return {
        QByteArray(
            "{\"url\":\"https://example.org/caf\xc3\xa9\",\"capturedAt\":\"2026-12-15T21:00:00.000Z\"}"),
        {
            {QStringLiteral("screenshots/capture_0.png"),
             QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489")},
            {QStringLiteral("screenshots/capture_2.png"), QByteArray()},
        },
    };
}

// A larger capture whose screenshots span many CRC-32 blocks.
StoredZipInput largeCapture() {
    StoredZipInput input{QByteArray("{}"), {}};
    QByteArray block("page");
    // The three sizes differ, so a wrong length or offset can't hide behind equal entries. Growth
    // is in 32-byte hashes until the minimum is reached: 200,000 bytes for the first, then 212,352
    // (minimum 212,345) and 224,704 (minimum 224,690).
    for (int i = 0; i < 3; ++i) {
        QByteArray png;
        while (png.size() < 200000 + i * 12345) {
            // Each hash is the input of the next, and the chain runs on from one screenshot to the
            // next, so their contents differ but stay the same on every run.
            block = QCryptographicHash::hash(block, QCryptographicHash::Sha256);
            png += block;
        }
        input.screenshotEntries.emplace_back(QStringLiteral("screenshots/capture_%1.png").arg(i), png);
    }
    return input;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that can't be opened looks the same as an empty one, so callers have to check for
    // emptiness.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writeTemporary(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a path. The file is closed on return, so its bytes are flushed before another process opens
    // it.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(StoredZipWriter, MatchesTheArchiveLaidOutByHand) {
    const QByteArray expected =
        readFile(QStringLiteral(QV_SOURCE_DIR "/tests/data/web_capture/stored_capture.zip"));
    // Without this, a missing reference file would show up only as a confusing difference in
    // bytes.
    ASSERT_FALSE(expected.isEmpty());
    const QByteArray zip = awaitTask(buildStoredZip(fixtureCapture()));
    // Compared as spaced hex so that a failure prints readable bytes.
    EXPECT_EQ(zip.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

// argv: the ZIP file. Reading every entry makes zipfile check its CRC-32 against the data.
constexpr char kReadStoredZip[] = R"PY(
import sys, json, zipfile, zlib, hashlib
with zipfile.ZipFile(sys.argv[1]) as z:
    entries = []
    for info in z.infolist():
        data = z.read(info)
        entries.append({"name": info.filename, "method": info.compress_type, "size": info.file_size,
                        "compressed": info.compress_size, "crc": info.CRC, "crcOfData": zlib.crc32(data),
                        "dateTime": list(info.date_time), "extra": info.extra.hex(), "offset": info.header_offset,
                        "sha256": hashlib.sha256(data).hexdigest()})
    print(json.dumps({"entries": entries, "testzip": z.testzip()}))
)PY";

TEST(StoredZipWriter, StandardReadersListAndCheckEveryEntry) {
    const auto python = PythonRunner::find({QStringLiteral("zipfile"), QStringLiteral("zlib")});
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (!python || unzip.isEmpty()) {
        GTEST_SKIP() << "python3 or unzip is not available";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        StoredZipInput input;
    } cases[] = {{"fixture", fixtureCapture()}, {"large", largeCapture()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            writeTemporary(dir, QString::fromLatin1(c.name) + ".zip", writeStoredZip(c.input));

        QProcess process;
        // With -t, unzip reads each entry and checks its CRC without extracting files.
        process.start(unzip, {QStringLiteral("-t"), path});
        ASSERT_TRUE(process.waitForFinished(30000));
        const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
        EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("No errors detected")) << output.toStdString();

        const auto result = python->run(QString::fromLatin1(kReadStoredZip), {path});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        const auto report = nlohmann::json::parse(result.out.toStdString());
        // zipfile's testzip gives None, here null, when it finds no bad entry; otherwise it names
        // the first one.
        EXPECT_TRUE(report["testzip"].is_null());
        const auto& entries = report["entries"];
        // One more than the screenshots, for the metadata. Fatal, because the loop below uses the
        // same index for both lists.
        ASSERT_EQ(entries.size(), c.input.screenshotEntries.size() + 1);
        // Running position of the next local header, which starts at the first byte of the file.
        qint64 offset = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& entry = entries[i];
            const QString name =
                i == 0 ? QStringLiteral("constat.json") : c.input.screenshotEntries[i - 1].first;
            const QByteArray& data =
                i == 0 ? c.input.constatJsonBytes : c.input.screenshotEntries[i - 1].second;
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(entry["name"], name.toStdString());
            // Method 0 means stored, so the compressed size must equal the plain size.
            EXPECT_EQ(entry["method"], 0);
            EXPECT_EQ(entry["size"], data.size());
            EXPECT_EQ(entry["compressed"], data.size());
            EXPECT_EQ(entry["crc"], entry["crcOfData"]);
            // The date and time fields are zero: zipfile adds 1980 to the year and shows month and
            // day as 0.
            EXPECT_EQ(entry["dateTime"], nlohmann::json({1980, 0, 0, 0, 0, 0}));
            EXPECT_EQ(entry["extra"], "");
            EXPECT_EQ(entry["offset"], offset);
            EXPECT_EQ(entry["sha256"],
                      QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString());
            // A local header is 30 bytes plus the name, then the data follows with nothing between
            // entries. In the large capture, constat.json (12 characters) with "{}" puts the
            // second entry at 30 + 12 + 2 = 44, and 200,000 bytes under a 25-character name put
            // the third at 200,099. Counting characters as bytes holds because the names are
            // ASCII.
            offset += 30 + name.size() + data.size();
        }
    }
}

TEST(StoredZipWriter, RefusesNamesItCannotWriteAsOneAsciiByteEach) {
    const struct {
        const char* name;
        QString entryName;
    } cases[] = {
        {"non-ASCII", QStringLiteral("screenshots/capture_é.png")},
        {"repeated", QStringLiteral("screenshots/capture_0.png")},
        {"the metadata's own name", QStringLiteral("constat.json")},
        {"empty", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh, valid capture for each case, so the added name is the only reason to throw. The
        // repeated case relies on capture_0.png being in it already.
        StoredZipInput input = fixtureCapture();
        input.screenshotEntries.emplace_back(c.entryName, QByteArray("x"));
        EXPECT_THROW(writeStoredZip(input), AppException);
    }
}

TEST(StoredZipWriter, EntryCountStopsWhereZip64WouldStart) {
    StoredZipInput input{QByteArray("{}"), {}};
    // 65,534 screenshots and the metadata make 65,535 entries, the highest number a 16-bit count
    // can hold.
    for (int i = 0; i < 65534; ++i) {
        input.screenshotEntries.emplace_back(QStringLiteral("screenshots/capture_%1.png").arg(i),
                                             QByteArray());
    }
    // The end record is the last 22 bytes when the archive has no comment. Its two 16-bit counts
    // sit at offsets 8 and 10, hence the four bytes compared below.
    const QByteArray largest = writeStoredZip(input);
    // The end record counts 65,535 entries on this disk and in total.
    EXPECT_EQ(largest.right(22).mid(8, 4).toHex().toStdString(), "ffffffff");

    // Entry 65,536 no longer fits the count, so the writer must throw rather than let it wrap to
    // zero.
    input.screenshotEntries.emplace_back(QStringLiteral("screenshots/capture_65534.png"), QByteArray());
    EXPECT_THROW(writeStoredZip(input), AppException);
}

} // namespace QV_UNIT_ID
} // namespace
