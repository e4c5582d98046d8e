/*
 * Builds a ZIP archive of uncompressed entries in memory, with zlib used only for the CRC-32. The
 * input first becomes a list of entries with checked names, then the final size is computed and
 * checked, and only then are bytes written, so the later casts to 16 and 32 bits lose nothing.
 * Each entry goes to the output as local header, name and data, while its central directory record
 * grows in a second buffer that is appended after the last entry. With time fields fixed at zero,
 * equal input gives equal bytes.
 */
#include "stored_zip_writer.h"

#include "errors/app_exception.h"
#include "tasks/run_in_worker.h"

#include <QSet>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <zlib.h>

namespace quorvantis::web_capture {

namespace {

constexpr char kConstatEntry[] = "constat.json";
constexpr std::uint16_t kVersion20 = 20;
constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::uint64_t kCentralHeaderSize = 46;
constexpr std::uint64_t kEndRecordSize = 22;
constexpr std::uint64_t kMaxEntries = std::numeric_limits<std::uint16_t>::max();
constexpr std::uint64_t kMaxArchiveSize = std::numeric_limits<std::uint32_t>::max();

// Owns its name but only points at the data inside the StoredZipInput, so the input must stay
// alive and unmoved until the archive is written.
struct Entry {
    QByteArray name;
    const QByteArray* data;
};

// ZIP numbers are little-endian: the low byte goes first, whatever the byte order of the machine.
void appendU16(QByteArray& out, std::uint16_t value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void appendU32(QByteArray& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.append(static_cast<char>((value >> shift) & 0xFF));
    }
}

std::uint32_t crc32Of(const QByteArray& data) {
    // With a null buffer zlib returns the starting value, 0, which is also the result for empty
    // data because the loop is then skipped.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes a 32-bit length; feed large entries in slices.
    const auto* bytes = reinterpret_cast<const Bytef*>(data.constData());
    qsizetype remaining = data.size();
    while (remaining > 0) {
        // A slice is at most 1 GiB, which fits zlib's 32-bit length; 2.5 GiB takes three rounds,
        // each continuing from the CRC of the one before.
        const auto slice = static_cast<uInt>(std::min<qsizetype>(remaining, 1 << 30));
        crc = crc32(crc, bytes, slice);
        bytes += slice;
        remaining -= slice;
    }
    return static_cast<std::uint32_t>(crc);
}

std::vector<Entry> entriesOf(const StoredZipInput& input) {
    std::vector<Entry> entries;
    entries.reserve(input.screenshotEntries.size() + 1);
    entries.push_back({QByteArray(kConstatEntry), &input.constatJsonBytes});
    // Seeding the set with the fixed first entry makes a screenshot that claims the name
    // "constat.json" fail as a duplicate.
    QSet<QString> names{QString::fromLatin1(kConstatEntry)};
    for (const auto& [name, data] : input.screenshotEntries) {
        // The flags field is written as 0, so nothing in the headers announces UTF-8 names. ASCII
        // names need no such mark, and toLatin1 below turns them into one byte per character
        // without loss.
        const bool ascii = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii || name.isEmpty() || names.contains(name)) {
            throw framework::AppException(
                QStringLiteral("Archive de capture : nom d'entrée invalide (%1).").arg(name));
        }
        names.insert(name);
        entries.push_back({name.toLatin1(), &data});
    }
    return entries;
}

// Refuses what would need ZIP64 fields: 16-bit counts and name lengths, 32-bit sizes and offsets. Gives the
// archive's size.
std::uint64_t checkFitsWithoutZip64(const std::vector<Entry>& entries) {
    if (entries.size() > kMaxEntries) {
        throw framework::AppException(
            QStringLiteral("Archive de capture : trop d'entrées pour le format ZIP."));
    }
    // Starts from the end record, which is present once whatever the number of entries.
    std::uint64_t total = kEndRecordSize;
    for (const Entry& entry : entries) {
        if (static_cast<std::uint64_t>(entry.name.size()) > std::numeric_limits<std::uint16_t>::max()) {
            throw framework::AppException(QStringLiteral("Archive de capture : nom d'entrée trop long."));
        }
        // The name counts twice, as it stands in both the local and the central header. A lone
        // "constat.json" (12 bytes) with 100 bytes of data gives 22 + 30 + 46 + 24 + 100 = 222.
        total += kLocalHeaderSize + kCentralHeaderSize + 2 * static_cast<std::uint64_t>(entry.name.size()) +
                 static_cast<std::uint64_t>(entry.data->size());
    }
    // Bounding the whole archive also bounds each entry's size and each offset, since none can
    // exceed the total.
    if (total > kMaxArchiveSize) {
        throw framework::AppException(QStringLiteral("Archive de capture : taille de 4 Gio atteinte."));
    }
    return total;
}

// The fields the local and the central header share, from "version needed" to "extra field length".
void appendCommonFields(QByteArray& out, const Entry& entry, std::uint32_t crc) {
    // Compressed and uncompressed size are the same number because entries are stored as they are.
    // The cast relies on checkFitsWithoutZip64 having run first.
    const auto size = static_cast<std::uint32_t>(entry.data->size());
    appendU16(out, kVersion20);
    appendU16(out, 0); // flags
    appendU16(out, 0); // method: stored
    appendU16(out, 0); // time
    appendU16(out, 0); // date
    appendU32(out, crc);
    appendU32(out, size); // compressed
    appendU32(out, size); // uncompressed
    appendU16(out, static_cast<std::uint16_t>(entry.name.size()));
    appendU16(out, 0); // extra field length
}

} // namespace

QByteArray writeStoredZip(const StoredZipInput& input) {
    const std::vector<Entry> entries = entriesOf(input);
    const std::uint64_t size = checkFitsWithoutZip64(entries);

    // Screenshots run to tens of MiB: one allocation instead of a doubling copy per growth.
    QByteArray out;
    // The size covers the central directory and the end record too, so appending them at the end
    // needs no growth either.
    out.reserve(static_cast<qsizetype>(size));
    QByteArray central;
    for (const Entry& entry : entries) {
        const std::uint32_t crc = crc32Of(*entry.data);
        // Taken before the local header is appended, as the central record must point at that
        // header's first byte; the first entry gets 0.
        const auto offset = static_cast<std::uint32_t>(out.size());

        // Written low byte first, this signature comes out as 50 4B 03 04, the "PK" that starts a
        // ZIP file.
        appendU32(out, 0x04034B50);
        appendCommonFields(out, entry, crc);
        out.append(entry.name);
        out.append(*entry.data);

        appendU32(central, 0x02014B50);
        appendU16(central, kVersion20); // made by; host system 0
        appendCommonFields(central, entry, crc);
        appendU16(central, 0); // comment length
        appendU16(central, 0); // disk number start
        appendU16(central, 0); // internal attributes
        appendU32(central, 0); // external attributes
        appendU32(central, offset);
        central.append(entry.name);
    }
    // Must be read before the central directory is appended, while the output's length is still
    // the place where the directory will begin.
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    const auto count = static_cast<std::uint16_t>(entries.size());
    out.append(central);

    appendU32(out, 0x06054B50);
    appendU16(out, 0); // this disk
    appendU16(out, 0); // disk of the central directory
    // The count is given twice, for this disk and for the whole archive; they agree because the
    // archive is a single volume.
    appendU16(out, count);
    appendU16(out, count);
    appendU32(out, static_cast<std::uint32_t>(central.size()));
    appendU32(out, centralOffset);
    appendU16(out, 0); // comment length
    return out;
}

// The input is taken by value so that the coroutine holds its own data while the caller goes on.
QCoro::Task<QByteArray> buildStoredZip(StoredZipInput input) {
    co_return co_await framework::runInWorker([](const StoredZipInput& copy) { return writeStoredZip(copy); },
                                              std::move(input));
}

} // namespace quorvantis::web_capture
