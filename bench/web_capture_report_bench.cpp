/*
 * Measures how long the web capture report takes to build as a PDF, next to a bare Qt document
 * that decodes and draws the same pictures. A single record is prepared up front, its PNG files in
 * a temporary folder, and both builders read those files again in every iteration, the bare one
 * first. The library is given the report's time alone. The medians of both times, their quotient,
 * the size of the last PDF and the peak memory come out as counters.
 */
#include "peak_memory.h"
#include "proofs/pdf/load_pdf_context.h"
#include "run_to_end.h"
#include "web_capture/report/build_web_constat_pdf.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace qw = quorvantis::web_capture;
namespace qp = quorvantis::proofs;

namespace {

constexpr int kScreenshots = 10;

// A page-like picture: bands of text-sized blocks over a gradient, so its PNG is not trivially small.
QByteArray screenshot(int seed) {
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1280, 720);
    // Seeds 0 to 9 give hues 0, 36 and so on up to 324, so the ten backgrounds all differ.
    gradient.setColorAt(0, QColor::fromHsv(seed * 36 % 360, 60, 250));
    gradient.setColorAt(1, Qt::white);
    // A QImage built from a size starts with uninitialised pixels, so this fill has to cover the
    // whole rectangle.
    painter.fillRect(image.rect(), gradient);
    for (int line = 0; line < 40; ++line) {
        for (int word = 0; word < 14; ++word) {
            // The blocks stay inside the picture: the last word starts at 40 + 13 * 86 = 1158,
            // shifted by at most 19 and at most 60 wide, so it ends by 1237 of 1280. The last line
            // ends at 30 + 39 * 17 + 9 = 702 of 720.
            painter.fillRect(40 + word * 86 + (line * 13 + seed) % 20, 30 + line * 17,
                             60 - (word * 7 + line) % 30, 9,
                             QColor::fromHsv((line * 23 + word * 5) % 360, 120, 90));
        }
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The record holds paths, not pixels, so the folder must outlive every use of it.
qw::WebConstat record(const QTemporaryDir& folder) {
    qw::WebConstat r;
    r.id = QStringLiteral("3f4e5d6c7b8a99aa");
    r.title = QStringLiteral("Constat de dix pages");
    r.timestamp = QDateTime::currentDateTimeUtc();
    r.status = qw::WebConstatStatus::anchored;
    r.auditReport = {QStringLiteral("203.0.113.7"), 12, false, QStringLiteral("linux Debian GNU/Linux 12"),
                     QStringLiteral("2026-12-16T09:59:58.004Z")};
    for (int i = 0; i < kScreenshots; ++i) {
        const QString path = folder.filePath(QStringLiteral("shot_%1.png").arg(i));
        // The file is local to the loop body, so its destructor flushes and closes it before
        // anything reads the picture back.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(screenshot(i));
        r.captures.push_back({QStringLiteral("https://example.org/page/%1").arg(i), path, QString(),
                              QStringLiteral("93.184.216.34"), QStringLiteral("2026-12-16T10:00:01.100Z")});
    }
    r.fileHash = QString(64, u'9');
    r.txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
    r.signature = QString(9254, u'a');
    r.publicKey = QString(5184, u'b');
    r.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    return r;
}

// What no report can do without: each file read and decoded, then drawn at its 460 x 260 box, two to an
// A4 page of a QPdfWriter document.
QByteArray floorDocument(const qw::WebConstat& r) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one unit is one point, so the boxes below are measured on an A4 page of
    // about 595 x 842.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    for (size_t i = 0; i < r.captures.size(); ++i) {
        QFile file(r.captures[i].screenshotPath);
        file.open(QIODevice::ReadOnly);
        const QImage image = QImage::fromData(file.readAll());
        // The writer starts with a page already open, so index 0 must not ask for one. Indexes 2,
        // 4, 6 and 8 do, which puts ten captures on five pages.
        if (i > 0 && i % 2 == 0) {
            writer.newPage();
        }
        // A 1280 x 720 picture becomes 460 x 258.75: the width is the limit that binds. The second
        // box of a page starts at y = 440.
        const QSizeF size = QSizeF(image.size()).scaled(QSizeF(460, 260), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(67, 60 + double(i % 2) * 380), size), image);
    }
    // Ending the painter makes the writer finish the PDF; before that the bytes are not a complete
    // document.
    painter.end();
    return bytes;
}

// Takes a copy, so the caller's order survives the sort. It needs at least one value; nine values
// give index 4, the true middle, while an even count gives the upper of the two middle ones.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(benchmark::State& state) {
    QTemporaryDir folder;
    const qw::WebConstat r = record(folder);
    std::vector<double> floors;
    std::vector<double> reports;
    qint64 size = 0;
    // Created after the record and alive across the loop, so it spans the bare document as well as
    // the report.
    PeakMemory peak;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(floorDocument(r).size());
        floors.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Loading the context falls inside the report's time in each iteration, not just the
        // building of the PDF.
        timer.restart();
        const qp::PdfContext context = runToEnd(
            qp::loadPdfContext(QStringLiteral(QV_BUILD_DIR "/bundle/data/assets"), QStringLiteral("fr")));
        const QByteArray pdf = runToEnd(qw::buildWebConstatPdf(r, context));
        reports.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The library expects seconds while the vectors hold milliseconds: 250 ms is passed as
        // 0.25.
        state.SetIterationTime(reports.back() / 1e3);
        size = pdf.size();
    }
    state.counters["floor_ms"] = median(floors);
    state.counters["report_ms"] = median(reports);
    state.counters["ratio"] = median(reports) / median(floors);
    state.counters["pdf_KiB"] = double(size) / 1024;
    state.counters["peak_MiB"] = double(peak.extraBytes()) / (1 << 20);
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Manual time keeps the bare document out of the reported figure.
    benchmark::RegisterBenchmark("WebCaptureReport/fr/10 screenshots 1280x720", report)
        ->UseManualTime()
        ->Iterations(9)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
