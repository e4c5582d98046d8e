#include "web_capture/report/build_web_constat_pdf.h"

#include "proofs/pdf/pdf_document_writer.h"
#include "vault/display/pqc_algorithm_label.h"
#include "web_capture/report/web_constat_report_pages.h"

#include <QFile>
#include <QImage>

namespace quorvantis::web_capture {

namespace {

constexpr qreal kMargin = 40;

// The pictures by capture index, read one after the other before any page is laid out.
std::vector<QImage> readScreenshots(const std::vector<WebConstatCapture>& captures) {
    std::vector<QImage> images;
    images.reserve(captures.size());
    for (const WebConstatCapture& capture : captures) {
        QFile file(capture.screenshotPath);
        images.push_back(!capture.screenshotPath.isEmpty() && file.open(QIODevice::ReadOnly)
                             ? QImage::fromData(file.readAll())
                             : QImage());
    }
    return images;
}

} // namespace

QCoro::Task<QByteArray> buildWebConstatPdf(WebConstat record, proofs::PdfContext context) {
    const std::vector<QImage> screenshots = readScreenshots(record.captures);
    const QString algorithm = vault::pqcAlgorithmLabel(record.pqcAlgorithm.value_or(QString()));
    proofs::PdfDocumentWriter writer(proofs::pdfTr(context, QStringLiteral("constat.title")));
    const std::vector<proofs::PdfBlock> content = webConstatReportContent(context, record, screenshots);
    const auto header = [&] {
        return webConstatReportHeader(context);
    };
    const auto footer = [&](int page, int pages) {
        return webConstatReportFooter(context, algorithm, page, pages);
    };
    const int pages = writer.flowPageCount(content, kMargin, header, footer);
    writer.writeFlow(content, kMargin, header, footer, 1, pages);
    co_return writer.finish();
}

} // namespace quorvantis::web_capture
