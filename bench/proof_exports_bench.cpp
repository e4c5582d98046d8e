/*
 * Times two exports of a proof: the signed capsule, from key derivation to encoded bytes, and the
 * ZIP package around a 256 MiB archive, for which the peak memory is reported too. The package has
 * a floor that runs deflate and CRC with zlib alone on input of the same size. Records, archives
 * and tokens are random or fixed data made before the timed loops, and main sets the allocator
 * threshold before the first of them is allocated.
 */
#include "cose_sign1.h"
#include "peak_memory.h"
#include "pqc_service.h"
#include "proof_package_writer.h"
#include "proofs/capsule/capsule_files.h"
#include "proofs/capsule/proof_capsule.h"
#include "run_to_end.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>
#include <openssl/rand.h>
#include <zlib.h>

using quorvantis::identity::PqcService;
using quorvantis::notarisation::NotarisationRecord;

namespace {

constexpr qint64 kMiB = 1 << 20;
// The exporter's phrase differs from the one in anchoredRecord, so the capsule carries two
// different public keys.
const QString kPhrase = QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse "
                                       "access accident");

QByteArray randomBytes(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // The length is passed as an int; the largest request, 256 MiB or 268,435,456 bytes, fits.
    RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return bytes;
}

// Builds a record whose signature really belongs to its key and hash, while the transaction id and
// the timestamp token are filler of plausible shape.
NotarisationRecord anchoredRecord(const PqcService& pqc) {
    const auto prover =
        runToEnd(pqc.derivePqcKeyPair(QStringLiteral("legal winner thank year wave sausage worth "
                                                     "useful legal winner thank yellow")));
    NotarisationRecord record;
    record.fileHash = QString::fromLatin1(randomBytes(32).toHex());
    record.txid = QStringLiteral("Abcdefghijklmnopqrstuvwxyz0123456789_-ABCDE");
    record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    record.publicKey = prover.publicKey;
    // Signs the 32 raw bytes of the hash, not its 64 hex characters.
    record.signature = pqc.signWithKeyPair(prover, QByteArray::fromHex(record.fileHash.toLatin1()));
    record.timestampStatus = QStringLiteral("ok");
    // 3,000 random bytes become 4,000 base64 characters.
    record.tsSignatureB64 = QString::fromLatin1(randomBytes(3000).toBase64());
    return record;
}

// What buildCapsuleBytes does once the phrase is read: the key pair, the capsule, its signature, its bytes.
void capsuleExport(benchmark::State& state) {
    const PqcService pqc;
    const NotarisationRecord record = anchoredRecord(pqc);
    for (auto _ : state) {
        // Deriving the key pair is part of each export, so it stays inside the loop, whereas the
        // record is built once.
        const auto keyPair = runToEnd(pqc.derivePqcKeyPair(kPhrase));
        const QByteArray exporterKey = quorvantis::proofs::hexToBytes(keyPair.publicKey);
        const auto capsule = quorvantis::proofs::buildProofCapsule(
            record, QStringLiteral("2026-03-01T09:15:02.123Z"), exporterKey, std::nullopt);
        benchmark::DoNotOptimize(quorvantis::proofs::coseSign1Encode(
            quorvantis::proofs::capsulePayloadToMap(capsule), exporterKey, [&](const QByteArray& toBeSigned) {
                // The signer receives the bytes to be signed from the encoder and returns raw
                // bytes, so the hex signature is converted first.
                return quorvantis::proofs::hexToBytes(pqc.signWithKeyPair(keyPair, toBeSigned));
            }));
    }
}

nlohmann::ordered_json manifest() {
    return {{"quorvantis_version", "1.0"},
            {"created_at", "2026-03-01T09:15:02.123Z"},
            {"fileHash", "ab"},
            {"title", "Contrat n°12 / été 2024"}};
}

// The package writer on the calling thread, so its peak is measured here.
void proofPackage(benchmark::State& state) {
    // Allocated before the meter in the loop starts, so the archive counts as memory that was
    // already resident.
    const QByteArray archive = randomBytes(state.range(0) * kMiB);
    const QString token = QString::fromLatin1(randomBytes(3000).toBase64());
    qint64 peak = 0;
    for (auto _ : state) {
        const PeakMemory memory;
        benchmark::DoNotOptimize(quorvantis::proofs::writeProofPackageZip(archive, manifest(), token));
        peak = std::max(peak, memory.extraBytes());
    }
    // Adds the archive back, since extraBytes leaves it out: 256 MiB of extra memory over a 256
    // MiB archive gives 2, and 1 would mean no extra memory at all.
    state.counters["peak_over_archive"] = double(peak + archive.size()) / double(archive.size());
    state.SetBytesProcessed(state.iterations() * archive.size());
}

// The floor: the writer's deflate settings and CRC over the same bytes into one fresh output buffer.
void floorOfPackage(benchmark::State& state) {
    const QByteArray archive = randomBytes(state.range(0) * kMiB);
    for (auto _ : state) {
        // Sized for the worst case, because random bytes do not shrink and the single deflate call
        // must finish in this buffer. It is allocated in each iteration, so page faults on fresh
        // memory count in the floor as well.
        QByteArray out(static_cast<qsizetype>(compressBound(static_cast<uLong>(archive.size()))),
                       Qt::Uninitialized);
        z_stream stream = {};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.constData()));
        stream.avail_in = static_cast<uInt>(archive.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FINISH);
        deflateEnd(&stream);
        // The CRC runs over the uncompressed bytes, as the ZIP format requires.
        benchmark::DoNotOptimize(crc32(0L, reinterpret_cast<const Bytef*>(archive.constData()),
                                       static_cast<uInt>(archive.size())));
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * archive.size());
}

} // namespace

int main(int argc, char** argv) {
    // Large buffers in their own mappings, returned on release, so one run's peak is not hidden.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QCoreApplication application(argc, argv);
    benchmark::RegisterBenchmark("CapsuleExport", capsuleExport)->Unit(benchmark::kMillisecond);
    // The argument is the archive size in MiB and must be the same for floor and writer.
    benchmark::RegisterBenchmark("PackageFloor", floorOfPackage)->Arg(256)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProofPackageZip", proofPackage)->Arg(256)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
