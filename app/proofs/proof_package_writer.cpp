#include "proof_package_writer.h"

#include "errors/app_exception.h"
#include "tasks/run_in_worker.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <zip.h>

namespace quorvantis::proofs {

namespace {

constexpr char kArchiveEntry[] = "archive_chiffree.bin";
constexpr char kTimestampTokenEntry[] = "jeton_horodatage_eidas.tsr";
constexpr char kManifestEntry[] = "manifeste_preuve.json";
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

[[noreturn]] void failZip(const std::string& what, zip_error_t* error) {
    throw std::runtime_error("ZIP : " + what + " (" + zip_error_strerror(error) + ")");
}

QByteArray decodeTimestampToken(const QString& tokenB64) {
    const auto decoded = QByteArray::fromBase64Encoding(
        tokenB64.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || tokenB64.size() % 4 != 0) {
        throw framework::AppException(QStringLiteral("Jeton d'horodatage illisible : base64 invalide."));
    }
    return *decoded;
}

// Adds one entry whose bytes must stay alive until the archive is closed.
void addEntry(zip_t* archive, const char* name, const QByteArray& bytes, std::time_t modified) {
    zip_source_t* source =
        zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
    if (source == nullptr) {
        failZip(std::string("entrée ") + name, zip_get_error(archive));
    }
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        failZip(std::string("entrée ") + name, zip_get_error(archive));
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_external_attributes(archive, entry, 0, ZIP_OPSYS_UNIX, kUnixRegularFile0644) != 0 ||
        zip_file_set_mtime(archive, entry, modified, 0) != 0) {
        failZip(std::string("entrée ") + name, zip_get_error(archive));
    }
}

QByteArray readWholeSource(zip_source_t* source) {
    zip_error_t* error = zip_source_error(source);
    if (zip_source_open(source) != 0) {
        failZip("lecture", error);
    }
    std::unique_ptr<zip_source_t, int (*)(zip_source_t*)> closer(source, zip_source_close);
    if (zip_source_seek(source, 0, SEEK_END) != 0) {
        failZip("lecture", error);
    }
    const zip_int64_t size = zip_source_tell(source);
    if (size < 0 || zip_source_seek(source, 0, SEEK_SET) != 0) {
        failZip("lecture", error);
    }
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (zip_source_read(source, bytes.data(), static_cast<zip_uint64_t>(size)) != size) {
        failZip("lecture", error);
    }
    return bytes;
}

} // namespace

QByteArray writeProofPackageZip(const QByteArray& archive, const nlohmann::ordered_json& manifest,
                                const std::optional<QString>& timestampTokenB64) {
    if (!manifest.is_object()) {
        throw std::invalid_argument("Manifeste de preuve : objet JSON attendu");
    }
    // Everything that can fail on the inputs is done before the archive exists.
    std::optional<QByteArray> token;
    if (timestampTokenB64 && !timestampTokenB64->isEmpty()) {
        token = decodeTimestampToken(*timestampTokenB64);
    }
    const std::string manifestText = manifest.dump();
    const QByteArray manifestBytes(manifestText.data(), static_cast<qsizetype>(manifestText.size()));

    ScopedZipError error;
    ZipSourcePtr output(zip_source_buffer_create(nullptr, 0, 0, &error.error));
    if (!output) {
        failZip("création", &error.error);
    }
    ZipPtr zip(zip_open_from_source(output.get(), ZIP_TRUNCATE, &error.error));
    if (!zip) {
        failZip("création", &error.error);
    }
    // The archive now owns one reference to the output; keep ours to read the bytes after closing.
    zip_source_keep(output.get());

    const std::time_t now = std::time(nullptr);
    addEntry(zip.get(), kArchiveEntry, archive, now);
    if (token) {
        addEntry(zip.get(), kTimestampTokenEntry, *token, now);
    }
    addEntry(zip.get(), kManifestEntry, manifestBytes, now);

    if (zip_close(zip.get()) != 0) {
        failZip("écriture", zip_get_error(zip.get()));
    }
    zip.release();
    return readWholeSource(output.get());
}

QCoro::Task<QByteArray> buildProofPackageZip(QByteArray archive, nlohmann::ordered_json manifest,
                                             std::optional<QString> timestampTokenB64) {
    co_return co_await framework::runInWorker(
        [](const QByteArray& a, const nlohmann::ordered_json& m, const std::optional<QString>& t) {
            return writeProofPackageZip(a, m, t);
        },
        std::move(archive), std::move(manifest), std::move(timestampTokenB64));
}

} // namespace quorvantis::proofs
