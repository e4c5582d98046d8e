/*
 * Lays out the capture report as a flat list of blocks, with the page header and footer built
 * apart. webConstatReportContent works out the shared values once, puts the title box first, then
 * has the audit, the captures and the cryptography append to the same vector, so the order of
 * those calls is the order on paper. Short facts go through reportInfoRow and long hashes,
 * signatures and keys through reportValueBlock; both adapt to Arabic documents. No picture is
 * decoded during this assembly: a picture's block carries its size and a function that reads the
 * file later.
 */
#include "web_capture/report/web_constat_report_pages.h"

#include "proofs/pdf/certificate_pages.h"
#include "proofs/pdf/pdf_blocks.h"
#include "proofs/pdf/pdf_brand.h"
#include "proofs/pdf/pdf_text.h"
#include "proofs/pdf/pdf_theme.h"
#include "settings/app_settings.h"
#include "settings/timestamp_qualification.h"
#include "vault/display/pqc_algorithm_label.h"
#include "web_capture/report/clock_offset_text.h"
#include "web_capture/report/format_pdf_date_time.h"
#include "web_capture/report/ip_address_kind.h"
#include "web_capture/report/screenshot_file.h"

namespace quorvantis::web_capture {

namespace {

using proofs::isArabicDocument;
using proofs::PdfBlock;
using proofs::PdfContext;
using proofs::PdfTextStyle;

namespace colours {
const QColor label(0x75, 0x75, 0x75);
const QColor dark(0x42, 0x42, 0x42);
const QColor faint(0x9E, 0x9E, 0x9E);
const QColor mid(0x61, 0x61, 0x61);
const QColor divider(0xBD, 0xBD, 0xBD);
const QColor titleGround(0xF5, 0xF5, 0xF5);
const QColor boxBorder(0xE0, 0xE0, 0xE0);
} // namespace colours

// Given to the label cell of each reportInfoRow, so that the values line up down the page.
constexpr qreal kLabelCell = 160;
// The shape of the JSON whose SHA-256 the timestamp token stamps.
constexpr char kStampedFields[] = R"({"fileHash","pqcAlgorithm","publicKey","signature","v":1})";
// Longer signatures and keys are cut to this many characters, and reportValueBlock then states the
// full length. A SHA-256 in hexadecimal has 64 characters, so it is shown whole.
constexpr qsizetype kShownValueLength = 256;
const QSizeF kScreenshotBox(460, 260);

PdfTextStyle styleOf(const PdfContext& context, ReportFace face, qreal size,
                     const QColor& colour = Qt::black) {
    // There is no default case, so a compiler that checks enum switches can point out a face added
    // later. The regular face leaves the switch to reach the last return.
    switch (face) {
    case ReportFace::bold:
        return {proofs::pdfBoldFont(context), size, colour};
    case ReportFace::mono:
        return {context.mono, size, colour};
    case ReportFace::regular:
        break;
    }
    return {proofs::pdfRegularFont(context), size, colour};
}

PdfBlock text(const PdfContext& context, const QString& value, const PdfTextStyle& style) {
    return proofs::pdfTextBlock(proofs::buildPdfText(context, value, style));
}

PdfBlock endText(const PdfContext& context, const QString& value, const PdfTextStyle& style) {
    proofs::PdfParagraph paragraph = proofs::buildPdfText(context, value, style);
    // The end side is the left in Arabic and the right elsewhere. Qt swaps left and right in
    // right-to-left text unless AlignAbsolute is set; as the side is already chosen here, the flag
    // stops it from being swapped a second time.
    paragraph.alignment = (isArabicDocument(context) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute;
    return proofs::pdfTextBlock(std::move(paragraph));
}

// For keys written as literals; a key put together at run time goes to pdfTr directly.
QString tr(const PdfContext& context, const char* key, const proofs::PdfArguments& arguments = {}) {
    return proofs::pdfTr(context, QString::fromLatin1(key), arguments);
}

QString labelText(const PdfContext& context, const QString& label) {
    // The label goes through a translated pattern, so what surrounds it, such as a colon, is left
    // to the language.
    return tr(context, "common.label", {{QStringLiteral("label"), label}});
}

// The gap above is the caller's choice: the cryptography section passes 0, because each capture
// already ends with a gap of 16.
PdfBlock heading(const PdfContext& context, const QString& title, qreal above) {
    PdfBlock block = proofs::pdfStack(
        {proofs::pdfSpacer(above), text(context, title, styleOf(context, ReportFace::bold, 14)),
         proofs::pdfSpacer(4), proofs::pdfRule(1, colours::divider), proofs::pdfSpacer(8)});
    // Without this a page could end on a section's title, with its first row on the next page.
    block.keepWithNext = true;
    return block;
}

// What every part of the body needs, worked out once.
struct ReportValues {
    QString algorithm;
    QString captureDate;
    QString offset;
    bool draft = false;
    // When true, record.txid holds a non-empty text and may be dereferenced without another test.
    bool showsTxid = false;
};

ReportValues reportValues(const WebConstat& record) {
    ReportValues values;
    values.algorithm = vault::pqcAlgorithmLabel(record.pqcAlgorithm.value_or(QString()));
    // This date is in the machine's time zone, while the audit and capture rows print their stored
    // text unchanged. On a machine at UTC+1, a moment stored as 2026-12-16T10:04:05.120Z reads
    // 16/12/2026 11:04:05 in the title box.
    values.captureDate = formatPdfDateTime(record.timestamp);
    values.offset = clockOffsetText(record.auditReport.ntpOffsetMs);
    values.draft = record.status == WebConstatStatus::draft;
    // A draft shows no transaction id even if its record holds one. The test for a value comes
    // before the one for emptiness, which dereferences it.
    values.showsTxid = !values.draft && record.txid && !record.txid->isEmpty();
    return values;
}

PdfBlock titleBox(const PdfContext& context, const WebConstat& record, const ReportValues& values) {
    std::vector<PdfBlock> lines{
        text(context, tr(context, "constat.title"), styleOf(context, ReportFace::bold, 22)),
        proofs::pdfSpacer(6),
        text(context, proofs::stripArabicDiacritics(record.title),
             styleOf(context, ReportFace::bold, 16, colours::dark)),
        proofs::pdfSpacer(12),
        reportInfoRow(context, tr(context, "common.standard"), tr(context, "constat.standard_value"),
                      ReportFace::bold),
        reportInfoRow(
            context, tr(context, "constat.date_time"),
            tr(context, "constat.date_time_value",
               {{QStringLiteral("date"), values.captureDate}, {QStringLiteral("offset"), values.offset}}),
            ReportFace::bold),
        reportInfoRow(context, tr(context, "common.status"),
                      tr(context, values.draft ? "constat.status_draft" : "common.anchored_on_arweave"),
                      ReportFace::bold)};
    // Added after the fixed lines because it depends on the record; without an id the box ends
    // with the status row.
    if (values.showsTxid) {
        lines.push_back(reportInfoRow(context, tr(context, "constat.txid"), *record.txid, ReportFace::mono));
    }
    proofs::PdfBoxStyle box;
    box.ground = colours::titleGround;
    box.cornerRadius = 8;
    box.padding = QMarginsF(24, 24, 24, 24);
    return proofs::pdfBox(proofs::pdfStack(std::move(lines)), box);
}

// The address with the label its kind allows: only a public address is called public.
PdfBlock ipRow(const PdfContext& context, const QString& address) {
    const QString note = ipAddressNoteKey(ipAddressKindOf(address));
    if (note.isEmpty()) {
        return reportInfoRow(context, tr(context, "constat.public_ip"), address, ReportFace::mono);
    }
    // The suffix completes the translation key, so "ip_private" gives "constat.ip_private". The
    // address goes into that sentence as an argument, which is why the row uses the regular face
    // and not the monospace one.
    return reportInfoRow(
        context, tr(context, "constat.ip_not_public"),
        proofs::pdfTr(context, QStringLiteral("constat.") + note, {{QStringLiteral("address"), address}}),
        ReportFace::regular);
}

// Appends the audit's rows in reading order. Sources and the proxy method are optional in the
// record; a missing one leaves no row, not an empty value.
void addAudit(const PdfContext& context, const WebConstatAuditReport& audit, const ReportValues& values,
              std::vector<PdfBlock>& blocks) {
    // A source is named only when the audit kept it.
    const auto addSource = [&](const char* label, const std::optional<QString>& value, ReportFace face) {
        if (value) {
            blocks.push_back(reportInfoRow(context, tr(context, label), *value, face));
        }
    };
    blocks.push_back(heading(context, tr(context, "constat.section_audit"), 24));
    blocks.push_back(ipRow(context, audit.ipAddress));
    addSource("constat.ip_source", audit.ipLookupUrl, ReportFace::mono);
    blocks.push_back(
        reportInfoRow(context, tr(context, "constat.ntp_sync"), values.offset, ReportFace::mono));
    // The sign chooses the sentence, so the number inside it is absolute: an offset of -7 gives
    // "constat.ntp_ahead" with 7, while the row above shows "-7 ms".
    blocks.push_back(reportInfoRow(
        context, tr(context, "constat.ntp_side"),
        proofs::pdfTr(context, QStringLiteral("constat.") + clockOffsetSideKey(audit.ntpOffsetMs),
                      {{QStringLiteral("ms"), QString::number(qAbs(audit.ntpOffsetMs))}}),
        ReportFace::regular));
    addSource("constat.ntp_server", audit.ntpServer, ReportFace::mono);
    blocks.push_back(
        reportInfoRow(context, tr(context, "constat.proxy"),
                      tr(context, audit.proxyDetected ? "constat.proxy_detected" : "constat.proxy_none"),
                      ReportFace::bold));
    if (audit.proxyMethod) {
        // The one method stored as a known code is shown in the document's language; any other
        // text is printed as stored.
        const bool known =
            *audit.proxyMethod == QLatin1String(WebConstatAuditReport::kProxyMethodEnvironmentAndSystem);
        addSource("constat.proxy_method",
                  known ? tr(context, "constat.proxy_method_env_system") : *audit.proxyMethod,
                  ReportFace::regular);
    }
    blocks.push_back(reportInfoRow(context, tr(context, "constat.os"),
                                   proofs::stripArabicDiacritics(audit.osInfo), ReportFace::regular));
    addSource("constat.os_source", audit.osSource, ReportFace::mono);
    blocks.push_back(
        reportInfoRow(context, tr(context, "constat.audit_at"), audit.capturedAt, ReportFace::mono));
}

// Separate blocks, so a page can break between a capture's rows and its picture.
void addCapture(const PdfContext& context, int index, const WebConstatCapture& capture, QSize screenshotSize,
                std::vector<PdfBlock>& blocks) {
    PdfBlock title = proofs::pdfStack(
        {text(context, tr(context, "constat.capture", {{QStringLiteral("index"), QString::number(index)}}),
              styleOf(context, ReportFace::bold, 11, colours::dark)),
         proofs::pdfSpacer(4)});
    // Holds the capture's number on the same page as the address row that follows it.
    title.keepWithNext = true;
    blocks.push_back(std::move(title));
    blocks.push_back(reportInfoRow(context, tr(context, "constat.url"),
                                   proofs::stripArabicDiacritics(capture.url), ReportFace::regular));
    blocks.push_back(reportInfoRow(context, tr(context, "constat.dns"),
                                   proofs::stripArabicDiacritics(capture.dnsResult), ReportFace::regular));
    blocks.push_back(
        reportInfoRow(context, tr(context, "constat.timestamp"), capture.capturedAt, ReportFace::mono));
    // A default QSize is -1 by -1, and isEmpty is true as soon as one side is zero or less. A file
    // that gave no size therefore loses both the size row and the picture, while the capture keeps
    // its other rows.
    if (!screenshotSize.isEmpty()) {
        // The browser's grab holds what the view showed, not the page beyond it.
        blocks.push_back(
            reportInfoRow(context, tr(context, "constat.screenshot"),
                          tr(context, "constat.screenshot_visible",
                             {{QStringLiteral("width"), QString::number(screenshotSize.width())},
                              {QStringLiteral("height"), QString::number(screenshotSize.height())}}),
                          ReportFace::regular));
        // The size is passed beside the function so that the layout can reserve the space without
        // decoding the file. The path is copied into the function because it may run after this
        // call has returned, when the page is drawn; a reference to the capture would tie the
        // block to the record's lifetime.
        blocks.push_back(proofs::pdfStack(
            {proofs::pdfSpacer(6),
             proofs::pdfFittedImage(
                 screenshotSize, [path = capture.screenshotPath] { return readScreenshotFile(path); },
                 kScreenshotBox)}));
    }
    blocks.push_back(proofs::pdfSpacer(16));
}

void addCaptures(const PdfContext& context, const WebConstat& record,
                 const std::vector<QSize>& screenshotSizes, std::vector<PdfBlock>& blocks) {
    blocks.push_back(heading(context,
                             tr(context, "constat.section_captures",
                                {{QStringLiteral("count"), QString::number(record.captures.size())}}),
                             20));
    for (size_t i = 0; i < record.captures.size(); ++i) {
        // Sizes are matched to captures by position. Should the list be shorter, the remaining
        // captures get an empty size and so no picture, instead of a read past the end.
        const QSize size = i < screenshotSizes.size() ? screenshotSizes[i] : QSize();
        // Printed numbers start at 1: the capture at index 0 is titled with 1.
        addCapture(context, int(i) + 1, record.captures[i], size, blocks);
    }
}

void addTimestamp(const PdfContext& context, const WebConstat& record, std::vector<PdfBlock>& blocks) {
    // Both conditions are needed: the status must say "ok", and there must be a stored time for
    // the first row to dereference. In the other cases the block is skipped and the single row at
    // the end says that the timestamp is unavailable.
    if (record.timestampStatus == QStringLiteral("ok") && record.timestampedAt) {
        // Only a qualified authority's timestamp is an eIDAS one.
        const bool qualified =
            record.tsaProvider && framework::settings::isQualifiedTimestampProvider(*record.tsaProvider);
        blocks.push_back(reportInfoRow(
            context, tr(context, qualified ? "constat.eidas_timestamp" : "constat.rfc3161_timestamp"),
            *record.timestampedAt, ReportFace::mono));
        blocks.push_back(reportInfoRow(context, tr(context, "constat.tsa_authority"),
                                       record.tsaProvider.value_or(QString::fromUtf8(
                                           framework::settings::kQualifiedTimestampProviderName)),
                                       ReportFace::regular));
        blocks.push_back(reportInfoRow(context, tr(context, "constat.token_status"),
                                       tr(context, "constat.token_valid"), ReportFace::bold));
        // The token's imprint is not the archive's fingerprint: say what it is, and give it.
        // The JSON's shape as a value block, which reads left to right in every language.
        blocks.push_back(reportInfoRow(context, tr(context, "constat.token_stamps"),
                                       tr(context, "constat.token_stamps_value"), ReportFace::regular));
        blocks.push_back(proofs::pdfSpacer(4));
        blocks.push_back(reportValueBlock(context, tr(context, "constat.token_json"),
                                          QString::fromLatin1(kStampedFields)));
        blocks.push_back(
            reportValueBlock(context, tr(context, "constat.token_digest"), record.stampedDigestHex()));
        return;
    }
    blocks.push_back(reportInfoRow(context, tr(context, "constat.timestamp"),
                                   tr(context, "constat.eidas_unavailable"), ReportFace::regular));
}

void addCrypto(const PdfContext& context, const WebConstat& record, const ReportValues& values,
               std::vector<PdfBlock>& blocks) {
    // The same argument fills the signature label, the public key label and the explanatory text,
    // so the three name one algorithm.
    const proofs::PdfArguments algorithm{{QStringLiteral("algorithm"), values.algorithm}};
    blocks.push_back(heading(context, tr(context, "constat.section_crypto"), 0));
    const auto addValue = [&](const QString& label, const QString& value) {
        blocks.push_back(reportValueBlock(context, label, value));
        // This 8 adds to the 4 that reportValueBlock ends with, so consecutive values stand 12
        // apart.
        blocks.push_back(proofs::pdfSpacer(8));
    };
    addValue(tr(context, "constat.file_hash"), record.fileHash);
    if (values.showsTxid) {
        addValue(tr(context, "constat.txid"), *record.txid);
    }
    addValue(tr(context, "constat.signature", algorithm), record.signature);
    addValue(tr(context, "constat.public_key", algorithm), record.publicKey);
    // Comes after the last value and before the explanatory box; it appends either the full set of
    // token rows or one row, so the spacer that follows is needed in both cases.
    addTimestamp(context, record, blocks);
    blocks.push_back(proofs::pdfSpacer(12));
    proofs::PdfBoxStyle box;
    box.border = colours::boxBorder;
    box.borderWidth = 1;
    box.cornerRadius = 4;
    box.padding = QMarginsF(10, 10, 10, 10);
    blocks.push_back(proofs::pdfBox(
        proofs::pdfStack(
            {text(context, tr(context, "constat.algorithms_title"), styleOf(context, ReportFace::bold, 9)),
             proofs::pdfSpacer(4),
             text(context, tr(context, "constat.algorithms_text", algorithm),
                  styleOf(context, ReportFace::regular, 8, colours::mid))}),
        box));
}

} // namespace

// The label and the value share a middle line, as their scripts' faces are of different heights.
PdfBlock reportInfoRow(const PdfContext& context, const QString& label, const QString& value,
                       ReportFace face) {
    // The final flag asks for the shared middle line. The one before it tells the row whether the
    // document is Arabic.
    PdfBlock row = proofs::pdfRow(
        {{1,
          text(context, labelText(context, label), styleOf(context, ReportFace::regular, 9, colours::label)),
          kLabelCell},
         {1, text(context, value, styleOf(context, face, 9))}},
        0, isArabicDocument(context), true);
    // The 2 above and the 2 below add up to 4 between consecutive rows.
    return proofs::pdfStack({proofs::pdfSpacer(2), std::move(row), proofs::pdfSpacer(2)});
}

QString reportValueLines(const QString& value) {
    // left returns the whole text when it is shorter than the limit, so short values need no test.
    // The cut comes before the split, so the limit counts the value's own characters and no line
    // breaks.
    return proofs::splitIntoLines64(value.left(kShownValueLength));
}

PdfBlock reportValueBlock(const PdfContext& context, const QString& label, const QString& value) {
    proofs::PdfParagraph lines;
    lines.spans = {
        {reportValueLines(value), styleOf(context, ReportFace::mono, 7, colours::dark), std::nullopt}};
    // Set outright so that the characters of a hash or key keep their order in an Arabic document
    // too.
    lines.direction = Qt::LeftToRight;
    // The start side, the opposite of endText: right in Arabic, left elsewhere. Only the block's
    // position follows the language, not the direction of its characters.
    lines.alignment = (isArabicDocument(context) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    std::vector<PdfBlock> column{
        text(context, labelText(context, label), styleOf(context, ReportFace::bold, 9, colours::mid)),
        proofs::pdfSpacer(2), proofs::pdfTextBlock(std::move(lines))};
    // A value of exactly 256 characters gets no note. With 257, the first 256 are shown and the
    // note gives 257, the full length and not the number left out.
    if (value.size() > kShownValueLength) {
        column.push_back(
            text(context,
                 tr(context, "constat.truncated", {{QStringLiteral("count"), QString::number(value.size())}}),
                 styleOf(context, ReportFace::bold, 7, colours::faint)));
    }
    column.push_back(proofs::pdfSpacer(4));
    return proofs::pdfStack(std::move(column));
}

PdfBlock webConstatReportHeader(const PdfContext& context) {
    return proofs::pdfStack(
        {proofs::pdfRow({{1, proofs::pdfBrand(context, styleOf(context, ReportFace::bold, 10, colours::mid))},
                         {2, endText(context, tr(context, "constat.header"),
                                     styleOf(context, ReportFace::bold, 8, colours::label))}},
                        12, isArabicDocument(context), true),
         proofs::pdfSpacer(8)});
}

// The total comes from the counting pass that buildWebConstatPdf runs before it writes; both
// passes are given the same content, header and footer, so that the pages break alike.
PdfBlock webConstatReportFooter(const PdfContext& context, const QString& algorithm, int page, int pages) {
    return proofs::pdfStack(
        {proofs::pdfSpacer(8),
         proofs::pdfRow(
             {{3, text(context, tr(context, "constat.footer", {{QStringLiteral("algorithm"), algorithm}}),
                       styleOf(context, ReportFace::regular, 7, colours::faint))},
              {1, endText(context,
                          tr(context, "common.page",
                             {{QStringLiteral("page"), QString::number(page)},
                              {QStringLiteral("pages"), QString::number(pages)}}),
                          styleOf(context, ReportFace::regular, 8, colours::faint))}},
             12, isArabicDocument(context), true)});
}

// Sizes must be in the order of record.captures. The screenshot files have to stay in place until
// the PDF is written, since the blocks returned here read them only then.
std::vector<PdfBlock> webConstatReportContent(const PdfContext& context, const WebConstat& record,
                                              const std::vector<QSize>& screenshotSizes) {
    const ReportValues values = reportValues(record);
    std::vector<PdfBlock> blocks{titleBox(context, record, values)};
    addAudit(context, record.auditReport, values, blocks);
    addCaptures(context, record, screenshotSizes, blocks);
    addCrypto(context, record, values, blocks);
    return blocks;
}

} // namespace quorvantis::web_capture
