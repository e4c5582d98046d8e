/*
 * Times the making of a proof certificate PDF, from plain drawing up to a full run over an
 * encrypted archive. One group draws from a fixed record, with or without generated photos. The
 * other starts from a 40 MiB encrypted archive in a cache file and compares a minimal
 * decrypt-and-draw sequence with the service's own run over an identical set-up. Inputs are
 * prepared before the timed loops, while the PDF context is loaded again for each certificate.
 * Asynchronous steps are driven to completion one by one through runToEnd.
 */
#include "identity/services/archive_service.h"
#include "identity/services/encode_zip.h"
#include "localisation/localisation.h"
#include "notarisation/models/anchoring_type.h"
#include "peak_memory.h"
#include "proofs/exports/certificate_build.h"
#include "proofs/exports/proof_certificate_service.h"
#include "proofs/pdf/build_proof_certificate_pdf.h"
#include "proofs/pdf/load_pdf_context.h"
#include "run_to_end.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace qp = quorvantis::proofs;
namespace qn = quorvantis::notarisation;
namespace qi = quorvantis::identity;
using Json = nlohmann::ordered_json;

namespace {

qn::NotarisationRecord record() {
    // The path is joined at compile time from the source folder macro. If the file can't be read,
    // the text is empty and Json::parse throws, so no benchmark goes on with a blank record.
    QFile file(QStringLiteral(QV_SOURCE_DIR "/tests/data/proofs/certificate/anchored_record.json"));
    file.open(QIODevice::ReadOnly);
    return qn::NotarisationRecord::fromMap(Json::parse(file.readAll().toStdString()));
}

// A camera-sized photo with enough detail that its JPEG is not trivially small.
QByteArray photo(int seed) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    // The seed turns the hue by 90 degrees: photos 1, 2 and 3 start from hues 90, 180 and 270.
    gradient.setColorAt(0, QColor::fromHsv(seed * 90 % 360, 200, 180));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 400; ++i) {
        // Multiplying by large primes and taking the remainder scatters the blocks repeatably. For
        // seed 1 and i = 1, x is 8050 % 4000 = 50 and y is 104729 % 3000 = 2729. Blocks that cross
        // the edge are clipped.
        painter.fillRect((i * 7919 + seed * 131) % 4000, (i * 104729) % 3000, 60, 40,
                         QColor::fromHsv(i % 360, 150, 200));
    }
    // Painting has to be finished before the image is read for encoding.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

void certificate(benchmark::State& state, const char* language, int photos) {
    const qn::NotarisationRecord proof = record();
    QStringList names;
    QHash<QString, QByteArray> files;
    Json list = Json::array();
    for (int i = 1; i <= photos; ++i) {
        // The file list and the bytes use the path with "photos/", while the metadata carries the
        // bare name, such as "IMG_1.jpg".
        const QString name = QStringLiteral("photos/IMG_%1.jpg").arg(i);
        names << name;
        files.insert(name, photo(i));
        list.push_back({{"fileName", QStringLiteral("IMG_%1.jpg").arg(i).toStdString()},
                        {"location",
                         {{"latitude", 48.8566}, {"longitude", 2.3522}, {"altitude", 35}, {"accuracy", 4}}}});
    }
    // Listed as a file of the proof but given no bytes in files; its content goes to the builder
    // as the separate metadata argument.
    names << QStringLiteral("metadata.json");
    const std::optional<Json> metadata = photos > 0 ? Json{{"photos", list}} : Json{{"location", nullptr}};
    qint64 size = 0;
    PeakMemory peak;
    for (auto _ : state) {
        // Loaded inside the loop on purpose of the measurement: the time covers reading the assets
        // for the language as well as drawing.
        const qp::PdfContext context = runToEnd(qp::loadPdfContext(
            QStringLiteral(QV_BUILD_DIR "/bundle/data/assets"), QString::fromLatin1(language)));
        const QByteArray pdf = runToEnd(qp::buildProofCertificatePdf(
            names, files, QDateTime::currentDateTime(), context, metadata, [](int, int) {},
            [](std::optional<int>, const QString&) {}, proof));
        size = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_KiB"] = double(size) / 1024;
    state.counters["peak_MiB"] = double(peak.extraBytes()) / (1 << 20);
}

const QString kAssets = QStringLiteral(QV_BUILD_DIR "/bundle/data/assets");
const QString kPassword = QStringLiteral("mot de passe du banc");

// A 40 MiB proof as notarisation leaves it: its encrypted archive in the documents folder's cache file.
struct CachedProof {
    QTemporaryDir documents;
    // The leading :: is needed because the member has the same name as the function that loads the
    // record.
    qn::NotarisationRecord record = ::record();
    QByteArray archive;

    CachedProof() {
        // 40 << 20 is 41,943,040 bytes, filled as 10,485,760 words of four bytes. The fixed seed
        // repeats the same content on every run, and random content hardly compresses, so the
        // archive stays close to 40 MiB.
        QByteArray content(40 << 20, Qt::Uninitialized);
        QRandomGenerator(42).fillRange(reinterpret_cast<quint32*>(content.data()), content.size() / 4);
        const QByteArray zip = qi::encodeZip({{QStringLiteral("files/rapport.bin"), content},
                                              {QStringLiteral("metadata.json"), QByteArray("{}")}});
        const qi::EncryptedArchive encrypted = runToEnd(qi::ArchiveService::encryptArchiveV2(kPassword, zip));
        archive = encrypted.bytes;
        // Replaces the hash and id loaded from the test record with those of this archive. This
        // must come before the cache file is named, since the name is built from the hash.
        record.fileHash = record.id = encrypted.sha256Hex;
        record.anchoringType = qn::AnchoringType::fullArchive;
        QFile cache(documents.filePath(QStringLiteral("vault_") + record.fileHash + QStringLiteral(".bin")));
        cache.open(QIODevice::WriteOnly);
        // The file is flushed and closed when cache leaves scope at the end of the constructor,
        // before a benchmark opens it again.
        cache.write(archive);
    }
};

// The floor: read the cache file, derive the key, decrypt, unpack and draw the PDF, nothing else.
void decryptAndDraw(benchmark::State& state) {
    const CachedProof proof;
    for (auto _ : state) {
        QFile cache(proof.documents.filePath(QStringLiteral("vault_") + proof.record.fileHash +
                                             QStringLiteral(".bin")));
        cache.open(QIODevice::ReadOnly);
        const QByteArray archive = cache.readAll();
        // The archive is passed along with the password because its header holds the salt and the
        // cost parameters of the derivation.
        const QByteArray key = runToEnd(qi::ArchiveService::deriveArchiveKey(archive, kPassword));
        const qi::ZipArchive zip = runToEnd(qi::ArchiveService::decodeZipInWorker(
            runToEnd(qi::ArchiveService::decryptArchiveBody(key, archive))));
        QStringList names;
        QHash<QString, QByteArray> files;
        for (const qi::ZipEntry& entry : zip.entries) {
            // Works on a copy, since remove() edits in place and the entry is const.
            // "files/rapport.bin" becomes "rapport.bin", and "metadata.json" stays as it is.
            names << QString(entry.name).remove(QStringLiteral("files/"));
            files.insert(names.back(), entry.bytes);
        }
        const QByteArray pdf = runToEnd(qp::buildProofCertificatePdf(
            names, files, QDateTime::currentDateTime(),
            runToEnd(qp::loadPdfContext(kAssets, QStringLiteral("fr"))), Json::object(), [](int, int) {},
            [](std::optional<int>, const QString&) {}, proof.record));
        benchmark::DoNotOptimize(pdf.constData());
    }
}

// The certificate run's own work over the same cache file (its pauses, which only pace the dialog, left
// out): the sources in their order, the decryption and ZIP, the PDF. Goal: within 1.3x of the floor.
void runFromCache(benchmark::State& state) {
    const CachedProof proof;
    qp::ProofCertificateService::Parts parts;
    // The gateway is never asked: the cache file answers first.
    parts.source = std::make_shared<const qp::ProofArchiveSource>(qp::ProofArchiveSource::Parts{
        proof.documents.path(), QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9")});
    parts.assetFolder = kAssets;
    parts.clock = [] {
        return QDateTime::currentDateTime();
    };
    parts.pause = [](std::chrono::milliseconds) -> QCoro::Task<> {
        co_return;
    };
    // The service is shared by all iterations, while progress and build are new in each, so an
    // iteration opens the archive again.
    const auto service = std::make_shared<const qp::ProofCertificateService>(std::move(parts));
    // A temporary folder for the language file keeps the benchmark away from the user's own
    // settings.
    QTemporaryDir settings;
    quorvantis::framework::Localisation localisation(kAssets + QStringLiteral("/translations"),
                                                     settings.filePath(QStringLiteral("language.json")));
    localisation.initialise();
    for (auto _ : state) {
        qp::CertificateProgress progress;
        qp::CertificateBuild build(service, localisation, progress, proof.record, QStringLiteral("fr"),
                                   kPassword, {});
        // The build is a parameter and not a capture, so the coroutine does not depend on the
        // lambda object staying alive. The archive must be open before drawPdf is called.
        runToEnd([](qp::CertificateBuild& run) -> QCoro::Task<bool> {
            co_await run.openArchive();
            co_return true;
        }(build));
        const QByteArray pdf = runToEnd(build.drawPdf());
        benchmark::DoNotOptimize(pdf.constData());
    }
}

} // namespace

int main(int argc, char** argv) {
    // Must be set before the application object is constructed, because Qt picks its platform
    // plugin there. With "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // The arguments after the function are handed on to it as language and number of photos.
    benchmark::RegisterBenchmark("Certificate/fr", certificate, "fr", 0)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Certificate/ar", certificate, "ar", 0)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Certificate/fr/3 photos 4000x3000", certificate, "fr", 3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Certificate/40 MiB cached archive: decrypt and draw", decryptAndDraw)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Certificate/40 MiB cached archive: certificate run", runFromCache)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
