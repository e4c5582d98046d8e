// What a ".pcapc" export reads of outside bytes. Even first byte: an anchored record whose seal text,
// timestamp token, fingerprint, key, signature and assurance level come from the input (NUL-separated),
// with the capture's telemetry when the second bit is set; the capsule encodes to one well-formed CBOR
// item, or the export fails with a clear error. Odd first byte: a plain archive, whose telemetry is read
// or found absent, never a failure.
#include "cbor_encoder.h"
#include "errors/app_exception.h"
#include "fuzz_input.h"
#include "notarisation/models/capture_assurance.h"
#include "proofs/capsule/pcap_export_service.h"
#include "proofs/capsule/proof_capsule.h"

#include <QCborStreamReader>
#include <QCborValue>
#include <stdexcept>

using namespace quorvantis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    if (data[0] % 2 == 1) {
        proofs::PcapExportService::telemetryFromArchive(rest);
        return 0;
    }
    const QList<QByteArray> fields = rest.split('\0');
    const auto field = [&fields](qsizetype index) {
        return QString::fromUtf8(fields.value(index));
    };
    notarisation::NotarisationRecord record;
    record.id = record.fileHash = field(2);
    record.txid = QStringLiteral("fuzz-transaction");
    record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    record.hardwareSealPublicJson = field(0);
    record.tsSignatureB64 = field(1);
    record.timestampStatus = QStringLiteral("ok");
    record.publicKey = field(3);
    record.signature = field(4);
    record.assuranceLevel = field(5);
    std::optional<QByteArray> telemetry;
    if (data[0] & 2) {
        telemetry = QByteArray("télémétrie");
    }
    // The proof's detail reads the same seal text.
    notarisation::captureAssuranceFromRecord(record);
    QByteArray encoded;
    try {
        const proofs::ProofCapsule capsule = proofs::buildProofCapsule(
            record, QStringLiteral("2026-12-16T10:00:00.000Z"), QByteArray(32, '\x01'), telemetry);
        fuzz::require(capsule.imprint.has_value() == capsule.timestampToken.has_value(),
                      "an imprint exactly with a token");
        encoded = proofs::encodeCbor(proofs::capsulePayloadToMap(capsule));
    } catch (const framework::AppException&) {
        return 0;
    } catch (const std::invalid_argument&) {
        return 0;
    }
    QCborStreamReader reader(encoded);
    const QCborValue decoded = QCborValue::fromCbor(reader);
    fuzz::require(reader.lastError() == QCborError::NoError && reader.currentOffset() == encoded.size() &&
                      decoded.isMap(),
                  "the capsule is exactly one well-formed CBOR map");
    return 0;
}
