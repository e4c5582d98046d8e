/*
 * Gets a proof's archive from a file in the documents folder, from the backend's vault or from a
 * gateway. Both downloads end in download(), which lets an ArchiveReplyReader decode the body as
 * it arrives. The bytes are returned without being compared to a fingerprint; matchesFileHash()
 * and isFileHash() do that as a separate step.
 */
#include "proofs/source/proof_archive_source.h"

#include "errors/format_error.h"
#include "folders/app_folders.h"
#include "format/top_level_json_fields.h"
#include "identity/services/archive_service.h"
#include "memory/large_buffer.h"
#include "notarisation/digest.h"
#include "proofs/source/archive_reply_reader.h"
#include "shell/backend/backend_providers.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

namespace quorvantis::proofs {

using framework::FormatError;
using framework::HttpRequest;

ProofArchiveSource::ProofArchiveSource(Parts parts)
    : m_parts(std::move(parts))
    , m_http(std::make_shared<framework::HttpClient>()) {}

QString ProofArchiveSource::cachePath(const QString& fileHash) const {
    // The name comes from a record that may have been read from outside: only a fingerprint names a file.
    if (!notarisation::isFingerprint(fileHash)) {
        throw FormatError(QStringLiteral("Empreinte invalide."));
    }
    return m_parts.documentsFolder + QStringLiteral("/vault_") + fileHash + QStringLiteral(".bin");
}

// A missing file is an ordinary miss and gives nullopt, while a file that exists but cannot be
// opened throws, so the two can be told apart.
std::optional<QByteArray> ProofArchiveSource::readCache(const QString& fileHash) const {
    const QString path = cachePath(fileHash);
    if (!QFileInfo::exists(path)) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        throw framework::AppException(file.errorString());
    }
    return framework::readIntoLargeBuffer(file);
}

// The hash becomes the last segment of the address, so it passes the same check as in cachePath().
QString ProofArchiveSource::vaultAddress(const QString& fileHash) const {
    if (!notarisation::isFingerprint(fileHash)) {
        throw FormatError(QStringLiteral("Empreinte invalide."));
    }
    return m_parts.backendOrigin + QStringLiteral("/vault/download/") + fileHash;
}

// This is a plain function that returns the task of download(), so an invalid hash throws from the
// call itself and not when the task is awaited. A missing app check token is passed on as an empty
// header value.
QCoro::Task<ArchiveDownload> ProofArchiveSource::downloadFromVault(QString fileHash, QString idToken,
                                                                   std::optional<QString> appCheckToken,
                                                                   std::chrono::milliseconds timeout,
                                                                   BodyReading reading) const {
    HttpRequest request = HttpRequest::get(QUrl(vaultAddress(fileHash)))
                              .withHeader("Authorization", "Bearer " + idToken.toUtf8())
                              .withHeader("X-Firebase-AppCheck", appCheckToken.value_or(QString()).toUtf8())
                              .withTimeout(timeout);
    return download(m_http, std::move(request), reading);
}

QString ProofArchiveSource::gatewayAddress(const QString& txid) const {
    return identity::ArchiveService::fetchArweaveRaw(m_parts.gatewayOrigin, txid);
}

// Unlike the vault request, this one carries no authorization or app check header.
QCoro::Task<ArchiveDownload> ProofArchiveSource::downloadFromGateway(QString txid,
                                                                     std::chrono::milliseconds timeout,
                                                                     BodyReading reading) const {
    return download(m_http, HttpRequest::get(QUrl(gatewayAddress(txid))).withTimeout(timeout), reading);
}

// Static, with the client, the request and the reader held by the coroutine itself, so a running
// download does not need the ProofArchiveSource that started it.
QCoro::Task<ArchiveDownload> ProofArchiveSource::download(std::shared_ptr<framework::HttpClient> http,
                                                          HttpRequest request, BodyReading reading) {
    const auto reader = std::make_shared<ArchiveReplyReader>();
    framework::HttpResponse response = co_await http->send(std::move(request).withBodyReader(reader));
    if (reading == BodyReading::byContentType && !response.readsAsUtf8ByContentType()) {
        // Read in another charset, the text as it came is rebuilt and converted before its JSON is read.
        response.body = reader->wholeBody();
        // The reader decoded the unconverted text, so its archive is not used here: the converted
        // body is read again and archiveSha256 stays empty.
        ArchiveDownload result{response.statusCode, response.utf8ByContentType(), std::nullopt, std::nullopt};
        if (result.statusCode == 200) {
            result.archive = archiveOfReply(result.body);
        }
        co_return result;
    }
    // When the archive was read as it arrived, this body is only the first kHeadBytes of the
    // reply.
    ArchiveDownload result{response.statusCode, reader->body(), std::nullopt, std::nullopt};
    // Other statuses leave the archive empty and only carry the body. A 200 reply without an
    // archive ends in a FormatError instead of a result.
    if (result.statusCode == 200) {
        ArchiveReplyReader::Archive archive = reader->archive();
        result.archive = std::move(archive.bytes);
        result.archiveSha256 = std::move(archive.sha256);
    }
    co_return result;
}

// Hashes the full archive; when a download already brought archiveSha256, isFileHash() gives the
// same answer without a second pass.
bool ProofArchiveSource::matchesFileHash(const QByteArray& archive, const QString& fileHash) {
    return isFileHash(notarisation::sha256(archive), fileHash);
}

// The comparison is exact, so fileHash must be written in the same letter case as digestToHex()
// produces.
bool ProofArchiveSource::isFileHash(const QByteArray& sha256, const QString& fileHash) {
    return notarisation::digestToHex(sha256) == fileHash;
}

// Invalid JSON, a root that is not an object, and a member that is absent or not a text all raise
// the same error. A text that is no valid base64 is refused by decodeBase64() outside the try
// block, with that function's own error.
QByteArray ProofArchiveSource::archiveOfReply(const QByteArray& body) {
    // The archive's text, its whole size in base64, is read as a view into the body, never copied.
    static const std::string kArchiveMember = "fileBytesB64";
    const FormatError missing(QStringLiteral("Réponse sans archive (fileBytesB64)."));
    std::optional<framework::TopLevelJsonFields> reply;
    try {
        reply.emplace(body, std::vector<std::string>{kArchiveMember});
    } catch (const FormatError&) {
        throw missing;
    }
    const framework::TopLevelJsonFields::Field& archive = reply->field(kArchiveMember);
    if (!reply->isObject() || archive.kind != framework::TopLevelJsonFields::Kind::text) {
        throw missing;
    }
    return identity::ArchiveService::decodeBase64(QByteArrayView(archive.text));
}

const framework::state::Provider<std::shared_ptr<const ProofArchiveSource>>
    proofArchiveSourceProvider("proofArchiveSourceProvider", [](framework::state::Ref& ref) {
        // The values are matched to the fields of Parts by position, and both origins are read the
        // same way, so swapping them would exchange vault and gateway.
        return std::make_shared<const ProofArchiveSource>(ProofArchiveSource::Parts{
            framework::AppFolders::documents(), ref.read(shell::backendOriginProvider),
            ref.read(shell::ledgerGatewayOriginProvider)});
    });

} // namespace quorvantis::proofs
