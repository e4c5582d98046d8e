/*
 * Turns an anchored proof into signed capsule bytes. The stored recovery phrase yields a key pair;
 * on request the capture envelope is fetched from the encrypted cache file: password lookup,
 * decryption, ZIP, JSON, base64. The proof, the time, the exporter's public key and the envelope
 * then go into a capsule, whose payload map is encoded and signed with that same key pair. The
 * coroutines take their record by value, so it stays valid across suspensions, but the service
 * itself must outlive them.
 */
#include "proofs/capsule/pcap_export_service.h"

#include "cose_sign1.h"
#include "errors/app_exception.h"
#include "identity/services/archive_service.h"
#include "identity/services/identity_service.h"
#include "identity/services/zip_decoder.h"
#include "notarisation/digest.h"
#include "notarisation/services/notarisation_repository.h"
#include "pqc_service.h"
#include "proofs/capsule/capsule_files.h"
#include "proofs/capsule/proof_capsule.h"
#include "shell/store/secure_box_store.h"

#include <QFile>
#include <QStringDecoder>
#include <nlohmann/json.hpp>

namespace quorvantis::proofs {

using notarisation::NotarisationRecord;

PcapExportService::PcapExportService(Parts parts)
    : m_parts(std::move(parts)) {}

QString PcapExportService::createdText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Looks first under the key of the signed-in user, then under the key without a user, so a
// password stored with no user is still found. An empty uid counts as no user.
std::optional<QString> PcapExportService::storedPassword(const QString& fileHash) const {
    std::optional<QString> uid = m_parts.signedInUid ? m_parts.signedInUid() : std::nullopt;
    if (uid && uid->isEmpty()) {
        uid.reset();
    }
    if (auto password =
            m_parts.store->readBoxString(notarisation::NotarisationRepository::passwordKey(fileHash, uid))) {
        return password;
    }
    return m_parts.store->readBoxString(
        notarisation::NotarisationRepository::passwordKey(fileHash, std::nullopt));
}

// A missing file, password or read access gives no value, while decryption errors pass through, so
// a caller can tell an absent archive from one that cannot be opened.
QCoro::Task<std::optional<QByteArray>>
PcapExportService::readCaptureTelemetry(NotarisationRecord record) const {
    // The fingerprint names the cached file: anything else could name another file.
    if (!notarisation::isFingerprint(record.fileHash)) {
        co_return std::nullopt;
    }
    QFile cache(m_parts.documentsFolder + QStringLiteral("/vault_") + record.fileHash +
                QStringLiteral(".bin"));
    if (!cache.exists()) {
        co_return std::nullopt;
    }
    const auto password = storedPassword(record.fileHash);
    if (!password || !cache.open(QIODevice::ReadOnly)) {
        co_return std::nullopt;
    }
    const QByteArray plain = co_await identity::ArchiveService::decryptArchive(cache.readAll(), *password);
    co_return telemetryFromArchive(plain);
}

std::optional<QByteArray> PcapExportService::telemetryFromArchive(const QByteArray& zip) {
    try {
        const auto metadata = findMetadataJson(identity::ZipDecoder().decode(zip));
        if (!metadata) {
            return std::nullopt;
        }
        // Stateless makes a sequence cut off at the end of the input an error instead of state
        // kept for a next call.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder works lazily: converting to QString here runs it, and only then does
        // hasError tell anything.
        const QString text = utf8.decode(metadata->bytes);
        if (utf8.hasError()) {
            return std::nullopt;
        }
        // With exceptions turned off, malformed text gives a discarded value, which the object
        // test below rejects.
        const auto json = nlohmann::json::parse(text.toStdString(), nullptr, false);
        if (!json.is_object()) {
            return std::nullopt;
        }
        const auto seal = json.find("hardwareSeal");
        if (seal == json.end() || !seal->is_object()) {
            return std::nullopt;
        }
        const auto envelope = seal->find("envelopeB64");
        if (envelope == seal->end() || !envelope->is_string()) {
            return std::nullopt;
        }
        return identity::ArchiveService::decodeBase64(QString::fromStdString(envelope->get<std::string>()));
    } catch (const std::exception&) {
        // A ZIP, text or envelope that does not decode holds no telemetry.
        return std::nullopt;
    }
}

QCoro::Task<QByteArray> PcapExportService::buildCapsuleBytes(NotarisationRecord record,
                                                             bool includeTelemetry) const {
    const auto phrase = m_parts.identity->readUserMnemonic();
    if (!phrase || phrase->trimmed().isEmpty()) {
        throw framework::AppException(QStringLiteral("Identité souveraine absente."));
    }
    const identity::PqcService& pqc = *m_parts.pqc;
    const identity::PqcKeyPair keyPair = co_await pqc.derivePqcKeyPair(*phrase);
    std::optional<QByteArray> telemetry;
    // Telemetry that was asked for but not found stops the export; the capsule is not silently
    // written without it.
    if (includeTelemetry) {
        telemetry = co_await readCaptureTelemetry(record);
        if (!telemetry) {
            throw framework::AppException(
                QStringLiteral("Télémétrie de capture introuvable dans l'archive."));
        }
    }
    // Key and signature come from the signing service as hex text; the capsule and the encoder
    // take raw bytes.
    const QByteArray exporterKey = hexToBytes(keyPair.publicKey);
    const ProofCapsule capsule =
        buildProofCapsule(record, createdText(m_parts.clock()), exporterKey, telemetry);
    // The callback holds references to the key pair and the service; both live in this coroutine's
    // frame or in the parts while the encoder runs.
    co_return coseSign1Encode(capsulePayloadToMap(capsule), exporterKey, [&](const QByteArray& toBeSigned) {
        return hexToBytes(pqc.signWithKeyPair(keyPair, toBeSigned));
    });
}

} // namespace quorvantis::proofs
