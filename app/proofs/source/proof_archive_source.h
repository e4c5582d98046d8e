#pragma once

#include "network/http_client.h"
#include "state/provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace quorvantis::proofs {

// What a remote source answered. The archive is there only for a 200 reply; its bytes are not checked
// yet (matchesFileHash), but their SHA-256 may be known already, from the archive's reading as it arrived.
// Of a reply read that way the body holds only its beginning.
struct ArchiveDownload {
    int statusCode = 0;
    QByteArray body;
    std::optional<QByteArray> archive;
    std::optional<QByteArray> archiveSha256;
};

// The places a proof's encrypted archive is read from: the cache file this machine wrote, the service's
// cloud vault and the ledger gateway's raw data. Each caller picks its sources, its time-outs and its
// messages; a request that gets no reply at all fails with the client's HttpError.
class ProofArchiveSource {
public:
    struct Parts {
        QString documentsFolder;
        // Both without a trailing "/".
        QString backendOrigin;
        QString gatewayOrigin;
    };

    // How a reply's body is read before its JSON: as UTF-8 bytes, or in the character set its content type
    // names (UTF-8 for "application/json" without one, Latin-1 otherwise).
    enum class BodyReading { utf8, byContentType };

    explicit ProofArchiveSource(Parts parts);

    // documents folder + "/vault_" + fingerprint + ".bin"; a format error for anything but a fingerprint.
    QString cachePath(const QString& fileHash) const;
    // None when there is no such file; a file that cannot be read fails.
    std::optional<QByteArray> readCache(const QString& fileHash) const;

    QString vaultAddress(const QString& fileHash) const;
    // GET on vaultAddress with the bearer ID token and the App Check header (empty when there is none).
    QCoro::Task<ArchiveDownload> downloadFromVault(QString fileHash, QString idToken,
                                                   std::optional<QString> appCheckToken,
                                                   std::chrono::milliseconds timeout,
                                                   BodyReading reading = BodyReading::utf8) const;
    // The gateway's raw-data address of a ledger id.
    QString gatewayAddress(const QString& txid) const;
    QCoro::Task<ArchiveDownload> downloadFromGateway(QString txid, std::chrono::milliseconds timeout,
                                                     BodyReading reading = BodyReading::utf8) const;

    // Whatever the source, the bytes are the proof's archive only when their SHA-256 is its fingerprint.
    static bool matchesFileHash(const QByteArray& archive, const QString& fileHash);
    static bool isFileHash(const QByteArray& sha256, const QString& fileHash);
    // The archive of a 200 reply: its "fileBytesB64" in base64; a format error when there is none.
    static QByteArray archiveOfReply(const QByteArray& body);

private:
    static QCoro::Task<ArchiveDownload> download(std::shared_ptr<framework::HttpClient> http,
                                                 framework::HttpRequest request, BodyReading reading);

    Parts m_parts;
    std::shared_ptr<framework::HttpClient> m_http;
};

// Over the documents folder, the backend origin and the ledger gateway origin of the run.
extern const framework::state::Provider<std::shared_ptr<const ProofArchiveSource>> proofArchiveSourceProvider;

} // namespace quorvantis::proofs
