#include "proofs/source/proof_archive_source.h"

#include "errors/format_error.h"
#include "folders/app_folders.h"
#include "identity/services/archive_service.h"
#include "notarisation/digest.h"
#include "shell/backend/backend_providers.h"

#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>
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

std::optional<QByteArray> ProofArchiveSource::readCache(const QString& fileHash) const {
    const QString path = cachePath(fileHash);
    if (!QFileInfo::exists(path)) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw framework::AppException(file.errorString());
    }
    return file.readAll();
}

QString ProofArchiveSource::vaultAddress(const QString& fileHash) const {
    if (!notarisation::isFingerprint(fileHash)) {
        throw FormatError(QStringLiteral("Empreinte invalide."));
    }
    return m_parts.backendOrigin + QStringLiteral("/vault/download/") + fileHash;
}

QCoro::Task<ArchiveDownload> ProofArchiveSource::downloadFromVault(QString fileHash, QString idToken,
                                                                   std::optional<QString> appCheckToken,
                                                                   std::chrono::milliseconds timeout) const {
    HttpRequest request = HttpRequest::get(QUrl(vaultAddress(fileHash)))
                              .withHeader("Authorization", "Bearer " + idToken.toUtf8())
                              .withHeader("X-Firebase-AppCheck", appCheckToken.value_or(QString()).toUtf8())
                              .withTimeout(timeout);
    return download(m_http, std::move(request));
}

QString ProofArchiveSource::gatewayAddress(const QString& txid) const {
    return identity::ArchiveService::fetchArweaveRaw(m_parts.gatewayOrigin, txid);
}

QCoro::Task<ArchiveDownload>
ProofArchiveSource::downloadFromGateway(QString txid, std::chrono::milliseconds timeout) const {
    return download(m_http, HttpRequest::get(QUrl(gatewayAddress(txid))).withTimeout(timeout));
}

QCoro::Task<ArchiveDownload> ProofArchiveSource::download(std::shared_ptr<framework::HttpClient> http,
                                                          HttpRequest request) {
    framework::HttpResponse response = co_await http->send(std::move(request));
    ArchiveDownload result{response.statusCode, std::move(response.body), std::nullopt};
    if (result.statusCode == 200) {
        result.archive = archiveOfReply(result.body);
    }
    co_return result;
}

bool ProofArchiveSource::matchesFileHash(const QByteArray& archive, const QString& fileHash) {
    return notarisation::digestToHex(notarisation::sha256(archive)) == fileHash;
}

namespace {

constexpr char kArchiveMember[] = "fileBytesB64";

// The text of the top-level "fileBytesB64" string (the last one, as a parser keeps it), found by walking
// the body's strings and brackets: a full parse copies that member, the archive's whole size in base64,
// character by character. None when the member is not a plain string or anything else is unusual.
std::optional<QByteArrayView> archiveTextOf(QByteArrayView body) {
    const char* const data = body.data();
    const qsizetype size = body.size();
    int depth = 0;
    bool nameNext = false;
    bool valueNext = false;
    bool archiveMember = false;
    std::optional<QByteArrayView> found;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '"') {
            qsizetype end = i + 1;
            bool escaped = false;
            while (end < size && data[end] != '"') {
                if (data[end] == '\\') {
                    escaped = true;
                    ++end;
                }
                ++end;
            }
            if (end >= size) {
                return std::nullopt;
            }
            const QByteArrayView text(data + i + 1, end - i - 1);
            if (depth == 1 && nameNext) {
                archiveMember = !escaped && text == QByteArrayView(kArchiveMember);
                nameNext = false;
            } else if (depth == 1 && valueNext) {
                if (archiveMember) {
                    if (escaped) {
                        return std::nullopt;
                    }
                    found = text;
                }
                valueNext = false;
            }
            i = end;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            continue;
        }
        if (depth == 1 && valueNext) {
            // A value that is no string: the ordinary parse says what it means.
            if (archiveMember) {
                return std::nullopt;
            }
            valueNext = false;
        }
        if (c == '{' || c == '[') {
            ++depth;
            nameNext = depth == 1 && c == '{';
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',') {
            nameNext = depth == 1;
        } else if (c == ':') {
            valueNext = depth == 1;
        }
    }
    return found;
}

} // namespace

QByteArray ProofArchiveSource::archiveOfReply(const QByteArray& body) {
    // The rest of the body, with the archive's text left out, must still be the object that holds it.
    if (const std::optional<QByteArrayView> text = archiveTextOf(body)) {
        const qsizetype start = text->data() - body.constData();
        const QByteArray rest = body.first(start) + body.sliced(start + text->size());
        const nlohmann::json outline = nlohmann::json::parse(rest.begin(), rest.end(), nullptr, false);
        if (outline.is_object() && outline.contains(kArchiveMember) && outline[kArchiveMember] == "") {
            return identity::ArchiveService::decodeBase64(*text);
        }
    }
    const nlohmann::json reply = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (!reply.is_object() || !reply.contains("fileBytesB64") || !reply["fileBytesB64"].is_string()) {
        throw FormatError(QStringLiteral("Réponse sans archive (fileBytesB64)."));
    }
    const std::string& text = reply["fileBytesB64"].get_ref<const std::string&>();
    return identity::ArchiveService::decodeBase64(QByteArrayView(text.data(), qsizetype(text.size())));
}

const framework::state::Provider<std::shared_ptr<const ProofArchiveSource>>
    proofArchiveSourceProvider("proofArchiveSourceProvider", [](framework::state::Ref& ref) {
        return std::make_shared<const ProofArchiveSource>(ProofArchiveSource::Parts{
            framework::AppFolders::documents(), ref.read(shell::backendOriginProvider),
            ref.read(shell::ledgerGatewayOriginProvider)});
    });

} // namespace quorvantis::proofs
