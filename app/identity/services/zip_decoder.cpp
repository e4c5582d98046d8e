/*
 * Turns ZIP bytes into named entries with libzip in three stages: open the archive in memory,
 * check the whole directory against the limits, then inflate entry by entry. The limits are
 * applied to declared sizes, and inflate holds the data to those sizes, so the two together bound
 * the output. Malformed archives raise FormatError, while archives over a limit raise
 * AppException.
 */
#include "identity/services/zip_decoder.h"

#include "errors/app_exception.h"
#include "errors/format_error.h"
#include "memory/large_buffer.h"

#include <memory>
#include <zip.h>

namespace quorvantis::identity {

using framework::AppException;
using framework::FormatError;

namespace {

using ZipHandle = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using ZipFileHandle = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

[[noreturn]] void unreadable(const QString& detail) {
    throw FormatError(QStringLiteral("Archive ZIP illisible : %1").arg(detail));
}

QString describe(zip_error_t* error) {
    return QString::fromUtf8(zip_error_strerror(error));
}

// The 0 passed to libzip leaves the buffer with the caller: bytes must outlive the returned handle
// and stay unchanged.
ZipHandle openInMemory(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (source == nullptr) {
        // The text belongs to the error object, so it is copied before zip_error_fini.
        const QString detail = describe(&error);
        zip_error_fini(&error);
        unreadable(detail);
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        // An opened archive owns its source; after a failed open it is still ours to free.
        zip_source_free(source);
        const QString detail = describe(&error);
        zip_error_fini(&error);
        unreadable(detail);
    }
    zip_error_fini(&error);
    // Discarding closes the archive without writing anything back.
    return ZipHandle(archive, &zip_discard);
}

// What the directory claims about an entry; the size is unproven until inflate has read the data.
struct DeclaredEntry {
    zip_uint64_t index;
    QString name;
    zip_uint64_t size;
};

std::vector<DeclaredEntry> declaredEntries(zip_t* archive, const ZipDecoder::Limits& limits) {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) {
        unreadable(QString::fromUtf8(zip_strerror(archive)));
    }
    // Tested before the reserve below. With the default limit, 10000 entries pass and 10001 are
    // refused.
    if (count > limits.maxEntries) {
        throw AppException(QStringLiteral("Archive ZIP refusée : %1 entrées, au plus %2 sont admises.")
                               .arg(count)
                               .arg(limits.maxEntries));
    }
    std::vector<DeclaredEntry> entries;
    entries.reserve(static_cast<size_t>(count));
    zip_uint64_t total = 0;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The valid bits tell which fields libzip filled in. ZIP_FL_ENC_GUESS has it convert names
        // to UTF-8 where needed, which the fromUtf8 below relies on.
        if (zip_stat_index(archive, index, ZIP_FL_ENC_GUESS, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            !(stat.valid & ZIP_STAT_NAME)) {
            unreadable(QString::fromUtf8(zip_strerror(archive)));
        }
        // Checked before the sum so that the sum cannot wrap.
        if (stat.size > static_cast<zip_uint64_t>(limits.maxTotalBytes) ||
            total + stat.size > static_cast<zip_uint64_t>(limits.maxTotalBytes)) {
            throw AppException(
                QStringLiteral("Archive ZIP refusée : contenu décompressé supérieur à %1 octets.")
                    .arg(limits.maxTotalBytes));
        }
        // Stays within the limit, so with the default of 2 GiB the next sum is at most 4 GiB.
        total += stat.size;
        entries.push_back({index, QString::fromUtf8(stat.name), stat.size});
    }
    return entries;
}

QByteArray inflate(zip_t* archive, const DeclaredEntry& entry) {
    ZipFileHandle file(zip_fopen_index(archive, entry.index, 0), &zip_fclose);
    if (!file) {
        unreadable(entry.name + QStringLiteral(" : ") + QString::fromUtf8(zip_strerror(archive)));
    }
    QByteArray bytes = framework::allocateLargeBuffer(static_cast<qsizetype>(entry.size));
    zip_uint64_t done = 0;
    // A read may return less than asked, hence the loop. Zero here means the data ended before the
    // declared size, and is refused like an error.
    while (done < entry.size) {
        const zip_int64_t read = zip_fread(file.get(), bytes.data() + done, entry.size - done);
        if (read <= 0) {
            unreadable(entry.name + QStringLiteral(" : ") + QString::fromUtf8(zip_file_strerror(file.get())));
        }
        done += static_cast<zip_uint64_t>(read);
    }
    // An entry whose data goes on past its declared size is a forged directory, not a short read.
    char extra = 0;
    // Runs for empty entries too. Reading to the end also lets libzip compare the checksum; an
    // error then gives a negative result, refused below with the same message.
    const zip_int64_t beyond = zip_fread(file.get(), &extra, 1);
    if (beyond != 0) {
        unreadable(entry.name + QStringLiteral(" : taille déclarée inexacte."));
    }
    return bytes;
}

} // namespace

// All or nothing: a failing entry throws, and those already decoded are dropped. Entries keep the
// order of the archive.
ZipArchive ZipDecoder::decode(const QByteArray& bytes) const {
    const ZipHandle archive = openInMemory(bytes);
    ZipArchive decoded;
    const std::vector<DeclaredEntry> entries = declaredEntries(archive.get(), m_limits);
    decoded.entries.reserve(entries.size());
    for (const DeclaredEntry& entry : entries) {
        decoded.entries.push_back({entry.name, inflate(archive.get(), entry)});
    }
    return decoded;
}

} // namespace quorvantis::identity
