#pragma once

#include "identity/models/archive_header_v2.h"
#include "identity/models/encrypted_archive.h"
#include "identity/models/zip_archive.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

namespace quorvantis::identity {

// The encrypted archive of a proof. Format v2: "QRAR", version 2, KDF id 1, memory (KiB, big-endian),
// iterations, parallelism, salt length n, salt, then nonce | tag | AES-256-GCM ciphertext, with the first
// 13 + n bytes as additional data. The legacy format (read only) is nonce | tag | ciphertext under a
// key of a fixed salt. Stateless: every operation works on its arguments alone.
class ArchiveService {
public:
    static constexpr int kHeaderSize = 13;

    static QCoro::Task<EncryptedArchive> encryptArchiveV2(QString password, QByteArray plain);
    // v2 first; on any failure of a file with a v2 header, one legacy attempt over the whole file; when
    // that fails too, the first failure is raised: a CipherAuthenticationError for a wrong password (or
    // bytes that are no archive but long enough to read as a legacy one), a FormatError for data that
    // cannot be an archive of either format.
    static QCoro::Task<QByteArray> decryptArchive(QByteArray data, QString password);
    // The v2 key when the data has a v2 header, else the legacy key.
    static QCoro::Task<QByteArray> deriveArchiveKey(QByteArray data, QString password);
    // The v2 body when the data has a v2 header, else the legacy body; no legacy retry.
    static QCoro::Task<QByteArray> decryptArchiveBody(QByteArray key, QByteArray data);

    // No header for data that is not v2; a format error for a v2 header with an impossible salt.
    static std::optional<ArchiveHeaderV2> parseArchiveHeaderV2(const QByteArray& data);
    // The 13 header bytes with the writer's parameters, followed by the salt.
    static QByteArray buildArchiveHeaderV2(const QByteArray& salt);

    static QCoro::Task<QByteArray> runArgon2idInWorker(int iterations, quint32 memoryKiB, int parallelism,
                                                       QString password, QByteArray salt);
    static QCoro::Task<QByteArray> deriveLegacyArchiveKey(QString password);
    static QCoro::Task<QByteArray> decryptLegacyArchive(QByteArray key, QByteArray data);

    static QCoro::Task<ZipArchive> decodeZipInWorker(QByteArray zipBytes);
    // The address of a transaction's raw data under the gateway origin (ledgerGatewayOriginProvider);
    // the id must be a ledger id (43 base64url characters), since it becomes part of a URL: any other
    // fails with an InvalidLedgerIdError.
    static QString fetchArweaveRaw(const QString& gatewayOrigin, const QString& txid);
    // RFC 4648 base64, standard alphabet with padding; anything else is a format error.
    static QByteArray decodeBase64(const QString& text);
    // The same over ASCII bytes, without a copy of the text (archives of a hundred megabytes come so).
    static QByteArray decodeBase64(QByteArrayView ascii);

    // The fixed salt of legacy archives, built at first use.
    static const QByteArray& legacyArchiveSalt();
};

} // namespace quorvantis::identity
