#include "peak_memory.h"
#include "proofs/pdf/build_proof_certificate_pdf.h"
#include "proofs/pdf/load_pdf_context.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace qp = quorvantis::proofs;
namespace qn = quorvantis::notarisation;
using Json = nlohmann::ordered_json;

namespace {

template <typename T> T runToEnd(QCoro::Task<T> task) {
    std::optional<T> result;
    auto runner = [&]() -> QCoro::Task<> {
        result.emplace(co_await std::move(task));
    };
    auto started = runner();
    while (!result) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return std::move(*result);
}

qn::NotarisationRecord record() {
    QFile file(QStringLiteral(QV_SOURCE_DIR "/tests/data/proofs/certificate/anchored_record.json"));
    file.open(QIODevice::ReadOnly);
    return qn::NotarisationRecord::fromMap(Json::parse(file.readAll().toStdString()));
}

// A camera-sized photo with enough detail that its JPEG is not trivially small.
QByteArray photo(int seed) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor::fromHsv(seed * 90 % 360, 200, 180));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 400; ++i) {
        painter.fillRect((i * 7919 + seed * 131) % 4000, (i * 104729) % 3000, 60, 40,
                         QColor::fromHsv(i % 360, 150, 200));
    }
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
        const QString name = QStringLiteral("photos/IMG_%1.jpg").arg(i);
        names << name;
        files.insert(name, photo(i));
        list.push_back({{"fileName", QStringLiteral("IMG_%1.jpg").arg(i).toStdString()},
                        {"location",
                         {{"latitude", 48.8566}, {"longitude", 2.3522}, {"altitude", 35}, {"accuracy", 4}}}});
    }
    names << QStringLiteral("metadata.json");
    const std::optional<Json> metadata = photos > 0 ? Json{{"photos", list}} : Json{{"location", nullptr}};
    qint64 size = 0;
    PeakMemory peak;
    for (auto _ : state) {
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::RegisterBenchmark("Certificate/fr", certificate, "fr", 0)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Certificate/ar", certificate, "ar", 0)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Certificate/fr/3 photos 4000x3000", certificate, "fr", 3)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
