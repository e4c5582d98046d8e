/*
 * Builds a ZIP archive in memory in one buffer: for each entry a local header, its name and its
 * deflated bytes, then the central directory, then the end record. The first pass collects in
 * Placed what the directory must repeat, above all each entry's offset and compressed size. Names
 * and total size are checked before anything is written, because the format's 16-bit and 32-bit
 * fields are used without ZIP64 records. An empty list gives just the 22-byte end record.
 */
#include "identity/services/encode_zip.h"

#include "errors/app_exception.h"

#include <QDateTime>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <zlib.h>

namespace quorvantis::identity {

namespace {

using framework::AppException;

constexpr quint32 kLocalHeaderSignature = 0x04034b50;
constexpr quint32 kCentralHeaderSignature = 0x02014b50;
constexpr quint32 kEndOfCentralDirectorySignature = 0x06054b50;
constexpr qsizetype kLocalHeaderSize = 30;
constexpr qsizetype kCentralHeaderSize = 46;
constexpr qsizetype kEndOfCentralDirectorySize = 22;
constexpr quint16 kVersionNeeded = 20;            // deflate
constexpr quint16 kVersionMadeBy = (3 << 8) | 20; // Unix host
constexpr quint16 kDeflated = 8;
constexpr quint16 kUtf8NameFlag = 0x0800;
// The Unix mode sits in the upper 16 bits of the external attributes; readers take it as such
// because kVersionMadeBy names a Unix host.
constexpr quint32 kUnixRegularFile0644 = 0100644u << 16;
// zlib's own default memory level; the window is the largest raw deflate allows.
constexpr int kMemoryLevel = 8;
// zlib counts a buffer in uInt, so larger data is passed in pieces of at most 1 GiB: 2.5 GiB takes
// three.
constexpr uInt kZlibChunk = 1u << 30;

struct DosTime {
    quint16 time;
    quint16 date;
};

// Packs the time into DOS fields with two-second steps: 2024-03-15 13:45:30 gives time 0x6DAF and
// date 0x586F. The date field counts years from 1980, so earlier dates become midnight on 1
// January 1980.
DosTime dosTimeOf(const QDateTime& local) {
    const QDate day = local.date();
    const QTime clock = local.time();
    if (day.year() < 1980) {
        return {0, (1 << 5) | 1};
    }
    return {static_cast<quint16>((clock.hour() << 11) | (clock.minute() << 5) | (clock.second() / 2)),
            static_cast<quint16>(((day.year() - 1980) << 9) | (day.month() << 5) | day.day())};
}

struct Placed {
    QByteArray name;
    quint16 flags;
    quint32 crc;
    quint32 compressedSize;
    quint32 size;
    quint32 offset;
};

void put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// Little-endian whatever the host, as ZIP requires: the local header signature comes out as 50 4B
// 03 04.
void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Names are compared exactly, so "a.txt" and "A.txt" count as distinct.
void requireDistinctNames(const std::vector<ZipEntry>& entries) {
    QSet<QString> names;
    for (const ZipEntry& entry : entries) {
        if (entry.name.isEmpty() || names.contains(entry.name)) {
            throw AppException(
                QStringLiteral("ZIP : nom d'entrée vide ou en double « %1 ».").arg(entry.name));
        }
        names.insert(entry.name);
    }
}

bool isAscii(const QByteArray& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

quint32 crcOf(const QByteArray& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    for (qsizetype done = 0; done < bytes.size();) {
        const uInt length = static_cast<uInt>(std::min<qsizetype>(kZlibChunk, bytes.size() - done));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData() + done), length);
        done += length;
    }
    return static_cast<quint32>(crc);
}

// Deflates bytes onto the end of out, straight into its spare capacity; the compressed size.
qsizetype deflateOnto(QByteArray& out, const QByteArray& bytes) {
    z_stream stream{};
    // The negative window size selects raw deflate, without the zlib header and checksum, which is
    // what a ZIP entry holds.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw AppException(QStringLiteral("ZIP : compression impossible."));
    }
    const qsizetype start = out.size();
    const auto bound = static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    // deflateBound covers the worst case, so the output never has to grow during compression; the
    // unused part is cut off at the end.
    out.resize(start + bound);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + start);
    stream.avail_out = static_cast<uInt>(bound);
    qsizetype fed = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        // A new piece is given only when the previous one is used up. An empty entry skips this
        // and goes straight to Z_FINISH, which still writes a valid empty stream.
        if (stream.avail_in == 0 && fed < bytes.size()) {
            const uInt length = static_cast<uInt>(std::min<qsizetype>(kZlibChunk, bytes.size() - fed));
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData() + fed));
            stream.avail_in = length;
            fed += length;
        }
        // Z_FINISH once the last piece has been handed over. Any status other than Z_OK ends the
        // loop, and only Z_STREAM_END counts as success.
        status = deflate(&stream, fed == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
    }
    const auto written = static_cast<qsizetype>(stream.total_out);
    // Releases zlib's state before the status check, so the throw does not leak it.
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw AppException(QStringLiteral("ZIP : compression interrompue."));
    }
    out.resize(start + written);
    return written;
}

void putEntryTimes(QByteArray& out, const DosTime& modified) {
    put16(out, modified.time);
    put16(out, modified.date);
}

} // namespace

QByteArray encodeZip(std::vector<ZipEntry> entries, const QDateTime& modified) {
    requireDistinctNames(entries);
    // Room for everything at once, so the compressed bytes are never moved; unused room is never touched.
    qint64 bound = kEndOfCentralDirectorySize;
    for (const ZipEntry& entry : entries) {
        // The name counts twice, as it stands in both the local header and the directory.
        bound += kLocalHeaderSize + kCentralHeaderSize + 2 * entry.name.toUtf8().size() +
                 qint64(compressBound(static_cast<uLong>(entry.bytes.size()))) + 64;
    }
    // Keeping the total within 32 bits also keeps each offset and size within its field, and the
    // entry count must fit in 16 bits.
    if (bound > std::numeric_limits<quint32>::max() || entries.size() > std::numeric_limits<quint16>::max()) {
        throw AppException(QStringLiteral("ZIP : archive trop grande."));
    }
    const DosTime modifiedAt = dosTimeOf(modified);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(bound));
    std::vector<Placed> placed;
    placed.reserve(entries.size());
    for (ZipEntry& entry : entries) {
        // out.size() is taken before the local header is written, so the offset points at its
        // signature; the first entry has offset 0.
        Placed item{entry.name.toUtf8(),
                    0,
                    crcOf(entry.bytes),
                    0,
                    static_cast<quint32>(entry.bytes.size()),
                    static_cast<quint32>(out.size())};
        // ASCII names read the same in either encoding, so the UTF-8 flag is set just for the
        // others.
        item.flags = isAscii(item.name) ? 0 : kUtf8NameFlag;
        put32(out, kLocalHeaderSignature);
        put16(out, kVersionNeeded);
        put16(out, item.flags);
        put16(out, kDeflated);
        putEntryTimes(out, modifiedAt);
        put32(out, item.crc);
        // The compressed size is not known yet: a zero holds its place and is overwritten after
        // compression. The position is kept as an index, not a pointer, so it would survive a
        // reallocation.
        const qsizetype compressedSizeAt = out.size();
        put32(out, 0);
        put32(out, item.size);
        put16(out, static_cast<quint16>(item.name.size()));
        put16(out, 0);
        out.append(item.name);
        item.compressedSize = static_cast<quint32>(deflateOnto(out, entry.bytes));
        qToLittleEndian(item.compressedSize, out.data() + compressedSizeAt);
        // Drops this reference to the source bytes, so inputs need not stay in memory beside the
        // growing archive.
        entry.bytes = QByteArray();
        placed.push_back(std::move(item));
    }
    const auto directoryStart = static_cast<quint32>(out.size());
    // Repeats the entries in writing order; flags, times, checksum and sizes must agree with the
    // local headers.
    for (const Placed& item : placed) {
        put32(out, kCentralHeaderSignature);
        put16(out, kVersionMadeBy);
        put16(out, kVersionNeeded);
        put16(out, item.flags);
        put16(out, kDeflated);
        putEntryTimes(out, modifiedAt);
        put32(out, item.crc);
        put32(out, item.compressedSize);
        put32(out, item.size);
        put16(out, static_cast<quint16>(item.name.size()));
        put16(out, 0); // extra field
        put16(out, 0); // comment
        put16(out, 0); // disk
        put16(out, 0); // internal attributes
        put32(out, kUnixRegularFile0644);
        put32(out, item.offset);
        out.append(item.name);
    }
    // Taken before the end record is appended, since that record is not part of the directory.
    const auto directorySize = static_cast<quint32>(out.size()) - directoryStart;
    put32(out, kEndOfCentralDirectorySignature);
    put16(out, 0);
    put16(out, 0);
    // The count goes in twice, for this disk and for the whole archive, which are the same in a
    // single-file archive.
    put16(out, static_cast<quint16>(placed.size()));
    put16(out, static_cast<quint16>(placed.size()));
    put32(out, directorySize);
    put32(out, directoryStart);
    put16(out, 0);
    return out;
}

} // namespace quorvantis::identity
