/*
 * Packs an archive, an optional timestamp token and a JSON manifest into one ZIP held in memory.
 * The inputs are checked and converted first, then the entries are collected and handed to the
 * encoder; the coroutine runs the same function on a worker.
 */
#include "proof_package_writer.h"

#include "errors/app_exception.h"
#include "identity/services/encode_zip.h"
#include "tasks/run_in_worker.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace quorvantis::proofs {

namespace {

constexpr char kArchiveEntry[] = "archive_chiffree.bin";
constexpr char kTimestampTokenEntry[] = "jeton_horodatage_eidas.tsr";
constexpr char kManifestEntry[] = "manifeste_preuve.json";

// An unpadded "MA" is refused too, because its length is not a multiple of four.
QByteArray decodeTimestampToken(const QString& tokenB64) {
    const auto decoded = QByteArray::fromBase64Encoding(
        tokenB64.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Canonical only: "MA2=" would decode to the bytes of "MA0=", so the package would not hold the token
    // given.
    if (!decoded || tokenB64.size() % 4 != 0 || decoded.decoded.toBase64() != tokenB64.toLatin1()) {
        throw framework::AppException(QStringLiteral("Jeton d'horodatage illisible : base64 invalide."));
    }
    return *decoded;
}

} // namespace

QByteArray writeProofPackageZip(const QByteArray& archive, const nlohmann::ordered_json& manifest,
                                const std::optional<QString>& timestampTokenB64) {
    // A manifest whose root is a list, a text or null is refused before the token is looked at.
    if (!manifest.is_object()) {
        throw std::invalid_argument("Manifeste de preuve : objet JSON attendu");
    }
    // Everything that can fail on the inputs is done before the archive exists.
    std::optional<QByteArray> token;
    // An empty token counts as none, so the package then has two entries instead of three.
    if (timestampTokenB64 && !timestampTokenB64->isEmpty()) {
        token = decodeTimestampToken(*timestampTokenB64);
    }
    // dump() throws when a string of the manifest is not valid UTF-8.
    const std::string manifestText = manifest.dump();
    const QByteArray manifestBytes(manifestText.data(), static_cast<qsizetype>(manifestText.size()));

    std::vector<identity::ZipEntry> entries;
    entries.push_back({QString::fromLatin1(kArchiveEntry), archive});
    if (token) {
        entries.push_back({QString::fromLatin1(kTimestampTokenEntry), *token});
    }
    entries.push_back({QString::fromLatin1(kManifestEntry), manifestBytes});
    return identity::encodeZip(std::move(entries));
}

// The parameters are taken by value because the caller's objects may be gone while the coroutine
// is suspended.
QCoro::Task<QByteArray> buildProofPackageZip(QByteArray archive, nlohmann::ordered_json manifest,
                                             std::optional<QString> timestampTokenB64) {
    co_return co_await framework::runInWorker(
        [](const QByteArray& a, const nlohmann::ordered_json& m, const std::optional<QString>& t) {
            return writeProofPackageZip(a, m, t);
        },
        std::move(archive), std::move(manifest), std::move(timestampTokenB64));
}

} // namespace quorvantis::proofs
