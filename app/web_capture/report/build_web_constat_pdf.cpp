#include "web_capture/report/build_web_constat_pdf.h"

#include "proofs/pdf/pdf_document_writer.h"
#include "vault/display/pqc_algorithm_label.h"
#include "web_capture/report/screenshot_file.h"
#include "web_capture/report/web_constat_report_pages.h"

namespace quorvantis::web_capture {

namespace {

constexpr qreal kMargin = 40;

// The pictures' sizes by capture index, read before any page is laid out; each picture is decoded only
// while its page is drawn, so ten or a hundred of them are never held at once.
std::vector<QSize> readScreenshotSizes(const std::vector<WebConstatCapture>& captures) {
    std::vector<QSize> sizes;
    sizes.reserve(captures.size());
    for (const WebConstatCapture& capture : captures) {
        sizes.push_back(screenshotFileSize(capture.screenshotPath));
    }
    return sizes;
}

} // namespace

QCoro::Task<QByteArray> buildWebConstatPdf(WebConstat record, proofs::PdfContext context) {
    const std::vector<QSize> screenshotSizes = readScreenshotSizes(record.captures);
    const QString algorithm = vault::pqcAlgorithmLabel(record.pqcAlgorithm.value_or(QString()));
    proofs::PdfDocumentWriter writer(proofs::pdfTr(context, QStringLiteral("constat.title")));
    const std::vector<proofs::PdfBlock> content = webConstatReportContent(context, record, screenshotSizes);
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
