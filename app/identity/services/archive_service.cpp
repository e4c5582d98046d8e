/*
 * Seals a plaintext under a password into a self-describing v2 archive, and opens both v2 and
 * headerless legacy archives. Opening runs in two steps, key derivation and then body decryption,
 * and each parses the header again to choose the format, so both must be given the same whole
 * file. Argon2id and ZIP decoding go through a worker, while AES-GCM runs in the coroutine itself.
 * Strict base64 decoding and the building of a ledger address stand apart from that path and share
 * no state with it.
 */
#include "identity/services/archive_service.h"

#include "errors/format_error.h"
#include "identity/crypto/aes_gcm.h"
#include "identity/crypto/argon2id.h"
#include "identity/pqc/secure_random.h"
#include "identity/services/base64_groups.h"
#include "identity/services/invalid_ledger_id_error.h"
#include "identity/services/zip_decoder.h"
#include "memory/large_buffer.h"
#include "notarisation/digest.h"
#include "settings/app_settings.h"
#include "tasks/run_in_worker.h"

#include <QtEndian>
#include <algorithm>
#include <exception>
#include <openssl/crypto.h>

namespace quorvantis::identity {

using framework::FormatError;

namespace {

constexpr char kMagic[] = "QRAR";
constexpr int kFormatVersion = 2;
constexpr int kArgon2idKdfId = 1;
// These writer values must stay inside the reader's limits below, or new archives could not be
// opened again: 19456 KiB (19 MiB) lies between 1024 and 262144.
constexpr quint32 kWriterMemoryKiB = 19456;
constexpr int kWriterIterations = 2;
constexpr int kWriterParallelism = 1;
constexpr int kWriterSaltSize = 16;
constexpr int kMinSaltSize = 16;
constexpr int kMaxSaltSize = 64;
constexpr quint32 kMinMemoryKiB = 1024;
// 256 MiB. The header field is 32 bits wide and could otherwise ask for almost 4 TiB.
constexpr quint32 kMaxMemoryKiB = 262144;
constexpr int kMaxIterations = 10;
constexpr int kMaxParallelism = 8;
// Iterations, memory in KiB and parallelism. Legacy files do not record them, so changing one
// would make existing legacy archives undecryptable.
constexpr Argon2id::Parameters kLegacyParameters{3, 4096, 1};
constexpr int kLegacySaltSize = 16;
constexpr qsizetype kLedgerIdSize = 43;

QByteArray argon2idOfText(int iterations, quint32 memoryKiB, int parallelism, const QString& password,
                          const QByteArray& salt) {
    QByteArray utf8 = password.toUtf8();
    const QByteArray key = Argon2id::derive(
        utf8, salt, {static_cast<quint32>(iterations), memoryKiB, static_cast<quint32>(parallelism)});
    // OPENSSL_cleanse rather than memset, which an optimiser may drop for a buffer that is about
    // to be freed.
    OPENSSL_cleanse(utf8.data(), static_cast<size_t>(utf8.size()));
    return key;
}

// Must run before the derivation, because the parameters come from the file and nothing has
// authenticated them yet. The lower limits matter too: iterations and parallelism are single bytes
// and may be zero.
void requireDerivationBounds(const ArchiveHeaderV2& header) {
    const bool accepted = header.kdfId == kArgon2idKdfId && header.memoryKiB >= kMinMemoryKiB &&
                          header.memoryKiB <= kMaxMemoryKiB && header.iterations >= 1 &&
                          header.iterations <= kMaxIterations && header.parallelism >= 1 &&
                          header.parallelism <= kMaxParallelism;
    if (!accepted) {
        throw FormatError(
            QStringLiteral("En-tête d'archive v2 invalide (paramètres de dérivation hors bornes)."));
    }
}

// The body is what follows offset in data, decrypted where it lies.
QByteArray openBody(const QByteArray& key, QByteArray data, qsizetype offset, QByteArrayView aad) {
    // Needs room for a complete nonce and tag; a body of exactly that size is accepted and holds
    // an empty plaintext. The subtraction is signed, so an offset past the end is refused as well.
    if (data.size() - offset < AesGcm::kOverhead) {
        throw FormatError(QStringLiteral("Données chiffrées invalides ou corrompues."));
    }
    return AesGcm::openInPlace(key, std::move(data), offset, aad);
}

// Explicit ASCII ranges, since QChar::isLetterOrNumber would also accept letters such as é.
bool isBase64UrlCharacter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'_';
}

// Canonical form only: groups of four, padding only at the end, no characters outside the alphabet. The
// characters are checked as they are decoded, in one pass over a text of up to a hundred megabytes.
std::optional<QByteArray> decodeStrictBase64(QByteArrayView text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    const qsizetype padding = text.endsWith("==") ? 2 : text.endsWith('=') ? 1 : 0;
    const qsizetype whole = padding == 0 ? text.size() : text.size() - 4;
    // Eight characters ending in one "=" give 8 / 4 * 3 - 1 = 5 bytes: three from the whole group
    // and two from the padded one.
    QByteArray bytes = framework::allocateLargeBuffer(text.size() / 4 * 3 - padding);
    if (!decodeBase64Groups(text.first(whole), bytes.data())) {
        return std::nullopt;
    }
    // The group before the padding: two characters give one byte, three give two.
    if (padding != 0) {
        // The group decoder writes three bytes at a time, but only one or two places remain in the
        // result, so the last group goes through a scratch buffer.
        char last[3];
        QByteArray group = text.last(4).toByteArray();
        // "A" has the value zero, so "YQ==" becomes "YQAA" and decodes to 0x61, 0, 0, of which the
        // first byte is kept. A "=" elsewhere, as in "Y=Q=", stays in the group and is refused.
        group.replace(4 - padding, padding, QByteArray(padding, 'A'));
        if (!decodeBase64Groups(group, last)) {
            return std::nullopt;
        }
        std::copy_n(last, 3 - padding, bytes.data() + whole / 4 * 3);
    }
    return bytes;
}

// Turns failure into an empty result so that the caller can choose which error to raise. As in the
// other coroutines here, parameters are taken by value: they then live in the coroutine frame
// across each suspension.
QCoro::Task<std::optional<QByteArray>> tryLegacyArchive(QString password, QByteArray data) {
    try {
        const QByteArray key = co_await ArchiveService::deriveLegacyArchiveKey(password);
        co_return co_await ArchiveService::decryptLegacyArchive(key, data);
    } catch (const std::exception&) {
        // Dropped on purpose: for a v2 file the v2 failure is the one that explains a wrong password.
        co_return std::nullopt;
    }
}

} // namespace

QCoro::Task<EncryptedArchive> ArchiveService::encryptArchiveV2(QString password, QByteArray plain) {
    QByteArray salt(kWriterSaltSize, Qt::Uninitialized);
    // A new salt for each archive, so the same password gives a different key each time.
    fillSecureRandom(salt.data(), kWriterSaltSize);
    // The header records the same kWriter constants that the derivation below uses; the two must
    // change together, or the reader would derive another key.
    const QByteArray header = buildArchiveHeaderV2(salt);
    QByteArray key =
        co_await runArgon2idInWorker(kWriterIterations, kWriterMemoryKiB, kWriterParallelism, password, salt);
    EncryptedArchive archive;
    // The header is both the start of the archive and its additional data, so altering a header
    // byte makes authentication fail.
    archive.bytes = AesGcm::seal(key, plain, header, header);
    // Wiped before the next suspension, so the key does not stay in the frame while the digest is
    // computed.
    OPENSSL_cleanse(key.data(), static_cast<size_t>(key.size()));
    // The digest covers the sealed file, header included, so it can be checked without the
    // password.
    archive.sha256Hex = notarisation::digestToHex(co_await notarisation::sha256Async(archive.bytes));
    co_return archive;
}

QCoro::Task<QByteArray> ArchiveService::decryptArchive(QByteArray data, QString password) {
    // C++ does not allow co_await inside a catch handler, so the failure is kept here and the
    // legacy attempt is made after the handler has ended.
    std::exception_ptr firstFailure;
    try {
        const QByteArray key = co_await deriveArchiveKey(data, password);
        // data is copied, not moved: the header check and the legacy attempt below still need the
        // whole file.
        co_return co_await decryptArchiveBody(key, data);
    } catch (const std::exception&) {
        firstFailure = std::current_exception();
    }
    // A salt error is raised as such; data without a header was already read as a legacy archive.
    if (!parseArchiveHeaderV2(data)) {
        std::rethrow_exception(firstFailure);
    }
    // A legacy archive may begin with bytes that look like a v2 header.
    std::optional<QByteArray> legacyPlain = co_await tryLegacyArchive(password, data);
    if (!legacyPlain) {
        std::rethrow_exception(firstFailure);
    }
    co_return *std::move(legacyPlain);
}

QCoro::Task<QByteArray> ArchiveService::deriveArchiveKey(QByteArray data, QString password) {
    const std::optional<ArchiveHeaderV2> header = parseArchiveHeaderV2(data);
    if (!header) {
        co_return co_await deriveLegacyArchiveKey(password);
    }
    // Out-of-range parameters stop here, before any memory is claimed for the derivation.
    requireDerivationBounds(*header);
    co_return co_await runArgon2idInWorker(header->iterations, header->memoryKiB, header->parallelism,
                                           password, header->salt);
}

// The key must come from deriveArchiveKey over the same data; a key of the other format ends in an
// authentication failure.
QCoro::Task<QByteArray> ArchiveService::decryptArchiveBody(QByteArray key, QByteArray data) {
    const std::optional<ArchiveHeaderV2> header = parseArchiveHeaderV2(data);
    if (!header) {
        co_return co_await decryptLegacyArchive(key, std::move(data));
    }
    const qsizetype headerSize = header->headerBytes.size();
    // headerBytes owns its bytes, so it remains valid as additional data while data is moved away
    // and decrypted in place.
    co_return openBody(key, std::move(data), headerSize, header->headerBytes);
}

std::optional<ArchiveHeaderV2> ArchiveService::parseArchiveHeaderV2(const QByteArray& data) {
    // The size test comes first, so the fixed offsets up to 12 can be read below.
    if (data.size() < kHeaderSize || !data.startsWith(kMagic) ||
        static_cast<quint8>(data[4]) != kFormatVersion) {
        return std::nullopt;
    }
    // Read through quint8 because char may be signed: a byte of 200 would otherwise become -56.
    const int saltSize = static_cast<quint8>(data[12]);
    if (saltSize < kMinSaltSize || saltSize > kMaxSaltSize || data.size() < kHeaderSize + saltSize) {
        throw FormatError(QStringLiteral("En-tête d'archive v2 invalide (sel)."));
    }
    ArchiveHeaderV2 header;
    // With a 16-byte salt the header takes 29 bytes, and the body starts at offset 29.
    header.headerBytes = data.first(kHeaderSize + saltSize);
    // The derivation parameters are copied unjudged; requireDerivationBounds checks them before
    // they are used.
    header.kdfId = static_cast<quint8>(data[5]);
    header.memoryKiB = qFromBigEndian<quint32>(data.constData() + 6);
    header.iterations = static_cast<quint8>(data[10]);
    header.parallelism = static_cast<quint8>(data[11]);
    header.salt = data.sliced(kHeaderSize, saltSize);
    return header;
}

// Byte offsets must match parseArchiveHeaderV2, which accepts salts of 16 to 64 bytes.
QByteArray ArchiveService::buildArchiveHeaderV2(const QByteArray& salt) {
    QByteArray header(kHeaderSize, Qt::Uninitialized);
    std::copy_n(kMagic, 4, header.data());
    header[4] = static_cast<char>(kFormatVersion);
    header[5] = static_cast<char>(kArgon2idKdfId);
    // Big-endian at offsets 6 to 9: 19456 is written as 00 00 4C 00.
    qToBigEndian<quint32>(kWriterMemoryKiB, header.data() + 6);
    header[10] = static_cast<char>(kWriterIterations);
    header[11] = static_cast<char>(kWriterParallelism);
    header[12] = static_cast<char>(salt.size() & 0xFF);
    return header + salt;
}

QCoro::Task<QByteArray> ArchiveService::runArgon2idInWorker(int iterations, quint32 memoryKiB,
                                                            int parallelism, QString password,
                                                            QByteArray salt) {
    co_return co_await framework::runInWorker(&argon2idOfText, iterations, memoryKiB, parallelism,
                                              std::move(password), std::move(salt));
}

// Needs no archive data, because salt and parameters are fixed: one password gives one key for all
// legacy archives.
QCoro::Task<QByteArray> ArchiveService::deriveLegacyArchiveKey(QString password) {
    co_return co_await runArgon2idInWorker(kLegacyParameters.iterations, kLegacyParameters.memoryKiB,
                                           kLegacyParameters.parallelism, std::move(password),
                                           legacyArchiveSalt());
}

QCoro::Task<QByteArray> ArchiveService::decryptLegacyArchive(QByteArray key, QByteArray data) {
    // A legacy file has no header, so the body starts at offset 0 and there is no additional data.
    co_return openBody(key, std::move(data), 0, {});
}

QCoro::Task<ZipArchive> ArchiveService::decodeZipInWorker(QByteArray zipBytes) {
    // The decoder is created inside the task, so concurrent calls share none.
    co_return co_await framework::runInWorker(
        [](const QByteArray& bytes) { return ZipDecoder().decode(bytes); }, std::move(zipBytes));
}

// Builds the address and sends no request. The alphabet check keeps characters such as "/" and "?"
// out of the path.
QString ArchiveService::fetchArweaveRaw(const QString& gatewayOrigin, const QString& txid) {
    if (txid.size() != kLedgerIdSize || !std::all_of(txid.begin(), txid.end(), isBase64UrlCharacter)) {
        throw InvalidLedgerIdError();
    }
    return gatewayOrigin + QStringLiteral("/raw/") + txid;
}

QByteArray ArchiveService::decodeBase64(const QString& text) {
    const QByteArray ascii = text.toLatin1();
    // toLatin1 replaces characters it cannot represent, so text that does not survive the round
    // trip held some and is refused.
    if (QString::fromLatin1(ascii) != text) {
        throw FormatError(QStringLiteral("Texte base64 invalide."));
    }
    return decodeBase64(QByteArrayView(ascii));
}

QByteArray ArchiveService::decodeBase64(QByteArrayView ascii) {
    const std::optional<QByteArray> decoded = decodeStrictBase64(ascii);
    if (!decoded) {
        throw FormatError(QStringLiteral("Texte base64 invalide."));
    }
    const QByteArray& bytes = *decoded;
    // Canonical only: "YR==" decodes to the bytes of "YQ==" but sets bits the encoding leaves at zero. Only
    // the last group can hold such bits, so only it is encoded again.
    const qsizetype tailBytes =
        bytes.size() % 3 == 0 ? std::min<qsizetype>(3, bytes.size()) : bytes.size() % 3;
    // Five decoded bytes leave a tail of two, six a tail of three, compared with the last four
    // characters. Empty text compares empty with empty and yields no bytes.
    const QByteArrayView tail = ascii.last(std::min<qsizetype>(4, ascii.size()));
    if (bytes.last(tailBytes).toBase64() != tail) {
        throw FormatError(QStringLiteral("Texte base64 invalide."));
    }
    return bytes;
}

const QByteArray& ArchiveService::legacyArchiveSalt() {
    // A local static is initialised once even when first calls coincide, and the returned
    // reference stays valid after the call.
    static const QByteArray salt = [] {
        QByteArray bytes(kLegacySaltSize, Qt::Uninitialized);
        for (int i = 0; i < kLegacySaltSize; ++i) {
            // Legacy keys depend on these exact bytes, so the formula and its base must not
            // change.
            bytes[i] = static_cast<char>((i * 29 + framework::settings::kLegacyArchiveSaltBase) & 0xFF);
        }
        return bytes;
    }();
    return salt;
}

} // namespace quorvantis::identity
