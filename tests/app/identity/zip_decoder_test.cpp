/*
 * Gives ZipDecoder a reference archive, archives built with libzip and damaged bytes, and checks
 * what it returns or refuses. writeZip makes a real archive through a temporary file,
 * withDeclaredSize falsifies the sizes in its headers, and failure turns a refusal into its
 * message so that the text can be compared. The tests cover names returned as written, the limits
 * on entry count and total size, and data that contradicts its header or is no archive.
 */
#include "../../support/qt_printers.h"
#include "errors/format_error.h"
#include "fixtures.h"
#include "identity/services/zip_decoder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include <zip.h>

using quorvantis::framework::AppException;
using quorvantis::framework::FormatError;
using quorvantis::identity::ZipDecoder;
using quorvantis::testing::readArchiveFixture;

namespace {
namespace QV_UNIT_ID {

// Writes a ZIP of the given (name, bytes) entries with libzip and returns its bytes.
QByteArray writeZip(const std::vector<std::pair<QByteArray, QByteArray>>& entries) {
    // The directory and its file vanish when this object goes out of scope, so the archive is read
    // into memory before the return.
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("test.zip")).toUtf8();
    int error = 0;
    zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        // The final 0 leaves the buffer with the caller. libzip reads it during zip_close, so the
        // entries have to live until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), bytes.size(), 0);
        EXPECT_GE(zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Overwrites the uncompressed size in every local header and central directory record.
QByteArray withDeclaredSize(QByteArray zip, quint32 size) {
    const auto patch = [&](const QByteArray& signature, int offset) {
        // Signatures are found by their bytes alone, so the entry data must not contain one, or
        // four bytes of it would be overwritten too.
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
            for (int i = 0; i < 4; ++i) {
                // ZIP numbers are little-endian: a size of 100 is written as 64 00 00 00, and
                // 0xF0000000 as 00 00 00 F0.
                zip[at + offset + i] = char((size >> (8 * i)) & 0xFF);
            }
        }
    };
    // The size field starts at byte 22 of a local header and at byte 24 of a central record, which
    // has one more two-byte version field before it.
    patch(QByteArray("PK\x03\x04", 4), 22);
    patch(QByteArray("PK\x01\x02", 4), 24);
    return zip;
}

// An empty result means that decoding succeeded. Exceptions outside AppException are not caught
// and fail the test.
std::optional<QString> failure(const ZipDecoder& decoder, const QByteArray& zip) {
    try {
        decoder.decode(zip);
    } catch (const AppException& error) {
        return error.message();
    }
    return std::nullopt;
}

TEST(ZipDecoder, ReadsTheReferenceZip) {
    const auto archive = ZipDecoder().decode(readArchiveFixture(QStringLiteral("plain.zip")));
    ASSERT_EQ(archive.entries.size(), 2u);
    EXPECT_EQ(archive.entries[0].name, QStringLiteral("files/contrat signé.txt"));
    EXPECT_EQ(archive.entries[1].name, QStringLiteral("metadata.json"));
    EXPECT_EQ(archive.entries[1].bytes, R"({"title": "D\u00e9monstration", "files": 1})");
}

// Names come back unresolved, with their dots, drive letter and leading slash, so code that turns
// them into paths has to check them itself.
TEST(ZipDecoder, KeepsHostileNamesAsData) {
    const QByteArray zip = writeZip({{"../../etc/passwd", "x"},
                                     {"/abs/path", "y"},
                                     {"C:\\win.ini", "z"},
                                     {"dir/", ""},
                                     {"dir/./../a", "w"}});
    const auto archive = ZipDecoder().decode(zip);
    ASSERT_EQ(archive.entries.size(), 5u);
    EXPECT_EQ(archive.entries[0].name, QStringLiteral("../../etc/passwd"));
    EXPECT_EQ(archive.entries[1].name, QStringLiteral("/abs/path"));
    EXPECT_EQ(archive.entries[2].name, QStringLiteral("C:\\win.ini"));
    EXPECT_TRUE(archive.entries[3].isDirectory());
    EXPECT_EQ(archive.entries[4].name, QStringLiteral("dir/./../a"));
    EXPECT_EQ(archive.entries[4].bytes, "w");
}

TEST(ZipDecoder, RefusesABombBeforeInflatingIt) {
    // 64 MiB of zeros deflate to a few dozen KiB.
    const QByteArray bomb = writeZip({{"zeros.bin", QByteArray(64 << 20, '\0')}});
    // The archive itself is far below the 16 MiB limit, so the refusal has to come from the 64 MiB
    // of contents.
    ASSERT_LT(bomb.size(), 1 << 20);
    const auto message = failure(ZipDecoder({.maxEntries = 10, .maxTotalBytes = 16 << 20}), bomb);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->startsWith(QStringLiteral("Archive ZIP refusée : contenu décompressé supérieur à")))
        << message->toStdString();
}

TEST(ZipDecoder, DefaultLimitsRefuseAHugeDeclaredSize) {
    // The header claims 4,026,531,840 bytes for an entry of 1000, so the refusal rests on the
    // declared size.
    const QByteArray zip = withDeclaredSize(writeZip({{"a.bin", QByteArray(1000, 'a')}}), 0xF0000000u);
    const auto message = failure(ZipDecoder(), zip);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->startsWith(QStringLiteral("Archive ZIP refusée"))) << message->toStdString();
}

TEST(ZipDecoder, RefusesTooManyEntries) {
    std::vector<std::pair<QByteArray, QByteArray>> entries;
    for (int i = 0; i < 11; ++i) {
        entries.emplace_back(QByteArray::number(i), QByteArray());
    }
    const QByteArray zip = writeZip(entries);
    EXPECT_EQ(failure(ZipDecoder({.maxEntries = 10, .maxTotalBytes = 1 << 20}), zip),
              QStringLiteral("Archive ZIP refusée : 11 entrées, au plus 10 sont admises."));
    // The limit is inclusive: the same archive of 11 entries passes when 11 are allowed.
    EXPECT_EQ(ZipDecoder({.maxEntries = 11, .maxTotalBytes = 1 << 20}).decode(zip).entries.size(), 11u);
}

TEST(ZipDecoder, AnEntryLargerThanDeclaredFails) {
    // The 3000 real bytes are declared as 100, which is well within the limits, so the mismatch
    // has to be noticed from the data.
    const QByteArray zip = withDeclaredSize(writeZip({{"a.txt", QByteArray("abc").repeated(1000)}}), 100);
    EXPECT_THROW(ZipDecoder().decode(zip), FormatError);
}

TEST(ZipDecoder, GarbageIsAFormatError) {
    // No bytes at all is the empty archive, as a decrypted empty plain input would be.
    EXPECT_TRUE(ZipDecoder().decode(QByteArray()).entries.empty());
    // The second input repeats the letter P, the first byte of a ZIP signature, without ever
    // completing one.
    for (const QByteArray& bytes : {QByteArray("not a zip at all"), QByteArray(4096, '\x50')}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_THROW(ZipDecoder().decode(bytes), FormatError);
    }
}

} // namespace QV_UNIT_ID
} // namespace
