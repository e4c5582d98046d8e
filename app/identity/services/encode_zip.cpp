#include "identity/services/encode_zip.h"

#include "errors/app_exception.h"

#include <QSet>
#include <ctime>
#include <memory>
#include <string>
#include <zip.h>

namespace quorvantis::identity {

namespace {

// A regular file, rw-r--r--, in the upper half of the external attributes (Unix host).
constexpr zip_uint32_t kUnixRegularFile0644 = 0100644u << 16;

struct ZipSourceDeleter {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
struct ZipDeleter {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipSourcePtr = std::unique_ptr<zip_source_t, ZipSourceDeleter>;
using ZipPtr = std::unique_ptr<zip_t, ZipDeleter>;

// An error record of our own, for the calls that report through one before an archive exists.
struct ScopedZipError {
    ScopedZipError() { zip_error_init(&error); }
    ~ScopedZipError() { zip_error_fini(&error); }
    ScopedZipError(const ScopedZipError&) = delete;
    ScopedZipError& operator=(const ScopedZipError&) = delete;
    zip_error_t error;
};

[[noreturn]] void failZip(const QString& what, zip_error_t* error) {
    throw framework::AppException(
        QStringLiteral("ZIP : %1 (%2)").arg(what, QString::fromUtf8(zip_error_strerror(error))));
}

void requireDistinctNames(const std::vector<ZipEntry>& entries) {
    QSet<QString> names;
    for (const ZipEntry& entry : entries) {
        if (entry.name.isEmpty() || names.contains(entry.name)) {
            throw framework::AppException(
                QStringLiteral("ZIP : nom d'entrée vide ou en double « %1 ».").arg(entry.name));
        }
        names.insert(entry.name);
    }
}

// Adds one entry whose bytes must stay alive until the archive is closed.
void addEntry(zip_t* archive, const ZipEntry& entry, std::time_t modified) {
    const std::string name = entry.name.toStdString();
    const QString what = QStringLiteral("entrée ") + entry.name;
    zip_source_t* source =
        zip_source_buffer(archive, entry.bytes.constData(), static_cast<zip_uint64_t>(entry.bytes.size()), 0);
    if (source == nullptr) {
        failZip(what, zip_get_error(archive));
    }
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        failZip(what, zip_get_error(archive));
    }
    const auto added = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, added, ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_external_attributes(archive, added, 0, ZIP_OPSYS_UNIX, kUnixRegularFile0644) != 0 ||
        zip_file_set_mtime(archive, added, modified, 0) != 0) {
        failZip(what, zip_get_error(archive));
    }
}

QByteArray readWholeSource(zip_source_t* source) {
    zip_error_t* error = zip_source_error(source);
    const QString what = QStringLiteral("lecture");
    if (zip_source_open(source) != 0) {
        failZip(what, error);
    }
    std::unique_ptr<zip_source_t, int (*)(zip_source_t*)> closer(source, zip_source_close);
    if (zip_source_seek(source, 0, SEEK_END) != 0) {
        failZip(what, error);
    }
    const zip_int64_t size = zip_source_tell(source);
    if (size < 0 || zip_source_seek(source, 0, SEEK_SET) != 0) {
        failZip(what, error);
    }
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (zip_source_read(source, bytes.data(), static_cast<zip_uint64_t>(size)) != size) {
        failZip(what, error);
    }
    return bytes;
}

} // namespace

QByteArray encodeZip(std::vector<ZipEntry> entries) {
    requireDistinctNames(entries);
    ScopedZipError error;
    ZipSourcePtr output(zip_source_buffer_create(nullptr, 0, 0, &error.error));
    if (!output) {
        failZip(QStringLiteral("création"), &error.error);
    }
    ZipPtr zip(zip_open_from_source(output.get(), ZIP_TRUNCATE, &error.error));
    if (!zip) {
        failZip(QStringLiteral("création"), &error.error);
    }
    // The archive now owns one reference to the output; keep ours to read the bytes after closing.
    zip_source_keep(output.get());

    const std::time_t now = std::time(nullptr);
    for (const ZipEntry& entry : entries) {
        addEntry(zip.get(), entry, now);
    }
    if (zip_close(zip.get()) != 0) {
        failZip(QStringLiteral("écriture"), zip_get_error(zip.get()));
    }
    zip.release();
    entries.clear();
    return readWholeSource(output.get());
}

} // namespace quorvantis::identity
