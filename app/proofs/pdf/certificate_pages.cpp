/*
 * Builds the certificate's pages from prepared values: a header, a footer, the blocks that flow
 * between them, and the full-page images. certificateContent fixes the order of the sections, and
 * each section function appends its blocks to the same vector, whose order is the reading order.
 * No painter is at hand while blocks are built; they are painted later, whereas photoPage and
 * imagePage paint at once. Arabic documents mirror rows, bars and indents, but hashes, signatures
 * and keys stay left to right.
 */
#include "proofs/pdf/certificate_pages.h"

#include "notarisation/digest.h"
#include "notarisation/models/anchoring_type.h"
#include "proofs/pdf/pdf_blocks.h"
#include "proofs/pdf/pdf_brand.h"
#include "proofs/pdf/pdf_format.h"
#include "proofs/pdf/pdf_text.h"
#include "proofs/pdf/pdf_theme.h"

#include <QRegularExpression>

namespace quorvantis::proofs {

namespace {

namespace colours {
// The positive colour marks good outcomes such as an anchored proof, alert marks a spoofed
// location or a degraded level, and grey carries secondary texts and neutral states.
const QColor positive(0x38, 0x57, 0x23);
const QColor alert(0xC6, 0x59, 0x11);
const QColor grey(0x66, 0x66, 0x66);
const QColor navy(0x00, 0x30, 0x87);
const QColor lightBlue(0xCC, 0xDD, 0xFF);
const QColor gold(0xD4, 0xAF, 0x37);
const QColor codeLabel(0x55, 0x7A, 0x61);
const QColor text(0x1A, 0x1A, 0x1A);
const QColor rule(0xDD, 0xDD, 0xDD);
const QColor cream(0xFB, 0xF7, 0xEA);
const QColor veryLight(0xF6, 0xF7, 0xF6);
const QColor lightGrey(0xF0, 0xF0, 0xF0);
const QColor lightOrange(0xFC, 0xEB, 0xDE);
const QColor captionBand(0x1A, 0x1A, 0x1A);
} // namespace colours

constexpr qreal kSectionGap = 24;
constexpr qreal kFieldGap = 12;

PdfTextStyle regular(const PdfContext& context, qreal size, const QColor& colour = colours::text) {
    return {pdfRegularFont(context), size, colour};
}

PdfTextStyle bold(const PdfContext& context, qreal size, const QColor& colour = colours::text) {
    return {pdfBoldFont(context), size, colour};
}

// Tight lines, so a quarter of a signature and the next one share a page.
PdfTextStyle code(const PdfContext& context) {
    PdfTextStyle style{context.mono, 7.5, colours::text};
    style.lineHeight = 7.9;
    return style;
}

// Passes value on unchanged, so texts typed by users need userText or stripArabicDiacritics
// instead.
PdfBlock text(const PdfContext& context, const QString& value, const PdfTextStyle& style) {
    return pdfTextBlock(buildPdfText(context, value, style));
}

// Text at the end side of its column.
PdfBlock endText(const PdfContext& context, const QString& value, const PdfTextStyle& style) {
    PdfParagraph paragraph = buildPdfText(context, value, style);
    // The end side is the left one in Arabic. AlignAbsolute keeps Qt from swapping left and right
    // once more in a right-to-left layout, which would undo the choice made here.
    paragraph.alignment = (isArabicDocument(context) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute;
    return pdfTextBlock(std::move(paragraph));
}

// User texts lose what the embedded fonts cannot draw.
PdfBlock userText(const PdfContext& context, const QString& value, const PdfTextStyle& style) {
    return text(context, stripArabicDiacritics(value), style);
}

// Gap, title and rule form one block, and keepWithNext ties it to the block that follows, so that
// a heading does not stand alone at the foot of a page. The gap above is part of the block, so
// callers add none before a section.
PdfBlock section(const PdfContext& context, const QString& titleKey) {
    PdfBlock heading =
        pdfStack({pdfSpacer(kSectionGap), text(context, pdfTr(context, titleKey), bold(context, 12)),
                  pdfSpacer(3), pdfRule(1.5, colours::rule), pdfSpacer(8)});
    heading.keepWithNext = true;
    return heading;
}

PdfBlock label(const PdfContext& context, const QString& key) {
    return text(context, pdfTr(context, key), bold(context, 9, colours::grey));
}

PdfBlock paddedBox(PdfBlock content, const QColor& ground, qreal padding = 8) {
    PdfBoxStyle style;
    style.ground = ground;
    style.padding = QMarginsF(padding, padding, padding, padding);
    return pdfBox(std::move(content), style);
}

// A small coloured label as wide as its text.
PdfBlock badge(const PdfContext& context, const QString& value, const QColor& ground) {
    // Both lambdas share the paragraph: they run after this function has returned, and blocks get
    // copied on their way into stacks and rows. It is const so that no copy can change what
    // another one paints.
    auto paragraph =
        std::make_shared<const PdfParagraph>(buildPdfText(context, value, bold(context, 7.5, Qt::white)));
    const bool rightToLeft = isArabicDocument(context);
    constexpr qreal padding = 4;
    // A block is a pair of functions: one gives the height for a width, the other paints into an
    // area. In a column 100 wide the text is wrapped at 92, and the padding of 4 is added again
    // above and below.
    return {[paragraph](QPaintDevice* device, qreal width) {
                return paragraph->height(device, width - 2 * padding) + 2 * padding;
            },
            [paragraph, ground, rightToLeft](QPainter& painter, const QRectF& area) {
                // The text's natural width plus 8 of padding and 1 of slack, but no more than the
                // column: a text 60 wide gets a badge of 69 in a column of 200. The text then
                // wraps as it did in the height function, so it fits the frame.
                const qreal width =
                    std::min(area.width(), paragraph->naturalWidth(painter.device()) + 2 * padding + 1);
                // The badge sits at the start side of its column, which is the right edge in
                // Arabic.
                const qreal x = rightToLeft ? area.right() - width : area.left();
                const QRectF frame(x, area.top(), width, area.height());
                painter.save();
                painter.setPen(Qt::NoPen);
                painter.setBrush(ground);
                painter.drawRoundedRect(frame, 3, 3);
                painter.restore();
                paragraph->paint(painter, frame.topLeft() + QPointF(padding, padding), width - 2 * padding);
            }};
}

PdfBlock titleRow(const PdfContext& context, const CertificateData& data) {
    const bool rightToLeft = isArabicDocument(context);
    PdfBlock start = pdfStack(
        {text(context, pdfTr(context, QStringLiteral("proof.title")), bold(context, 22)), pdfSpacer(4),
         text(context,
              pdfTr(context, QStringLiteral("proof.generated_at"),
                    {{QStringLiteral("date"), data.generationText}}),
              regular(context, 10, colours::grey))});
    return pdfRow({{4, std::move(start)}, {1, pdfImage(context.logo, 30, true, rightToLeft)}}, 12,
                  rightToLeft);
}

PdfBlock descriptionColumns(const PdfContext& context, const CertificateData& data) {
    const notarisation::NotarisationRecord& record = data.record;
    const PdfTextStyle value = regular(context, 9);
    PdfBlock first = pdfStack(
        {label(context, QStringLiteral("proof.document_title")), userText(context, record.title, value),
         pdfSpacer(kFieldGap), label(context, QStringLiteral("proof.description")),
         record.description.isEmpty() ? text(context, pdfTr(context, QStringLiteral("proof.no_description")),
                                             regular(context, 9, colours::grey))
                                      : userText(context, record.description, value)});
    // An id that is set but empty counts as not anchored. The crypto and tree sections use the
    // same test, and the three have to agree or the certificate would contradict itself.
    const bool anchored = record.txid && !record.txid->isEmpty();
    // Without a level the column says that the assurance is pending, and certificateContent leaves
    // the assurance box out.
    const QString levelText = data.assurance.level
                                  ? assuranceLevelText(context, *data.assurance.level)
                                  : pdfTr(context, QStringLiteral("proof.assurance_pending"));
    PdfBlock second = pdfStack(
        {label(context, QStringLiteral("proof.anchoring_date")), text(context, data.anchoringText, value),
         pdfSpacer(kFieldGap), label(context, QStringLiteral("proof.proof_status")),
         anchored
             ? badge(context, pdfTr(context, QStringLiteral("common.anchored_on_arweave")), colours::positive)
             : badge(context, pdfTr(context, QStringLiteral("proof.status_local")), colours::grey),
         pdfSpacer(kFieldGap), label(context, QStringLiteral("proof.assurance_level")),
         text(context, levelText, value)});
    return pdfRow({{1, std::move(first)}, {1, std::move(second)}}, 24, isArabicDocument(context));
}

// assurance.level must be set, which certificateContent tests before it calls.
PdfBlock assuranceBox(const PdfContext& context, const notarisation::CaptureAssurance& assurance) {
    const notarisation::AssuranceLevel level = *assurance.level;
    std::vector<PdfBlock> lines{
        text(context,
             pdfTr(context, QStringLiteral("proof.assurance_box_title"),
                   {{QStringLiteral("level"), assuranceLevelText(context, level)}}),
             bold(context, 9)),
        pdfSpacer(3),
        text(context, assuranceDescription(context, level), regular(context, 8, colours::grey))};
    if (level != notarisation::AssuranceLevel::n1) {
        lines.push_back(pdfSpacer(3));
        lines.push_back(
            text(context,
                 pdfTr(context, QStringLiteral("proof.key_security"),
                       {{QStringLiteral("security"), securityLevelText(context, assurance.securityLevel)}}),
                 regular(context, 8)));
    }
    // The reason is not tied to the level tested above: it is printed whenever one is set.
    if (assurance.degradedReason) {
        lines.push_back(pdfSpacer(3));
        lines.push_back(
            text(context,
                 pdfTr(context, QStringLiteral("proof.n1_reason"),
                       {{QStringLiteral("reason"), degradedReasonText(context, *assurance.degradedReason)}}),
                 regular(context, 8, colours::alert)));
    }
    PdfBoxStyle style;
    style.ground = colours::cream;
    style.border = colours::gold;
    style.borderWidth = 1;
    style.padding = QMarginsF(10, 10, 10, 10);
    // The gap is inside the returned stack, so a certificate without the box has no stray gap
    // either.
    return pdfStack({pdfSpacer(16), pdfBox(pdfStack(std::move(lines)), style)});
}

// Appends the file hash, the transaction id, the signature parts, the key's fingerprint and
// halves, and the hardware seal. Signature, key and seal add nothing when they are absent. Long
// values go in as several blocks, not one, which gives the flow places to break a page.
void addCryptoSection(const PdfContext& context, const CertificateData& data, std::vector<PdfBlock>& blocks) {
    const notarisation::NotarisationRecord& record = data.record;
    const bool arabic = isArabicDocument(context);
    const PdfTextStyle labelStyle = bold(context, 8.5, colours::codeLabel);
    // A list of one argument; algorithm.front() copies it into the longer lists below.
    const PdfArguments algorithm{{QStringLiteral("algorithm"), data.algorithmLabel}};
    auto addCode = [&](const QString& labelText, const QString& value) {
        blocks.push_back(pdfSpacer(kFieldGap));
        blocks.push_back(codeBlock(context, labelText, value, labelStyle, code(context), arabic));
    };
    blocks.push_back(section(context, QStringLiteral("proof.section_crypto")));
    blocks.push_back(codeBlock(context, pdfTr(context, QStringLiteral("proof.file_hash")), record.fileHash,
                               labelStyle, code(context), arabic));
    blocks.push_back(pdfSpacer(kFieldGap));
    if (record.txid && !record.txid->isEmpty()) {
        blocks.push_back(codeBlock(context, pdfTr(context, QStringLiteral("proof.txid")), *record.txid,
                                   labelStyle, code(context), arabic));
    } else {
        // Without an id the same frame holds a translated notice in the regular font, so the label
        // appears in both cases.
        blocks.push_back(codeBlock(context, pdfTr(context, QStringLiteral("proof.txid")),
                                   pdfTr(context, QStringLiteral("proof.txid_unavailable")), labelStyle,
                                   regular(context, 8, colours::grey), arabic));
    }
    // The total in the labels follows what fourParts gave, from 0 to 4 pieces: a signature cut
    // into three is numbered 1 to 3 of 3, and an empty one adds no block.
    const int parts = int(data.signatureParts.size());
    for (int i = 0; i < parts; ++i) {
        addCode(pdfTr(context, QStringLiteral("proof.signature_part"),
                      {algorithm.front(),
                       {QStringLiteral("part"), QString::number(i + 1)},
                       {QStringLiteral("parts"), QString::number(parts)}}),
                data.signatureParts.at(i));
    }
    if (!record.publicKey.isEmpty()) {
        addCode(pdfTr(context, QStringLiteral("proof.public_key_fingerprint"), algorithm),
                publicKeyFingerprint(record.publicKey));
        // Rounded up, so that an odd length loses no character: 9 characters split into 5 from
        // offset 0 and 4 from offset 5.
        const qsizetype half = (record.publicKey.size() + 1) / 2;
        for (int part = 1; part <= 2; ++part) {
            addCode(pdfTr(context, QStringLiteral("proof.public_key_part"),
                          {algorithm.front(),
                           {QStringLiteral("part"), QString::number(part)},
                           {QStringLiteral("parts"), QStringLiteral("2")}}),
                    record.publicKey.mid((part - 1) * half, half));
        }
    }
    if (data.assurance.envelopeSha256) {
        addCode(pdfTr(context, QStringLiteral("proof.hardware_seal")), *data.assurance.envelopeSha256);
    }
}

// Without a token a single grey box stands in for the whole section. With one, the order is the
// banner of a qualified provider, the rows of facts, the token's hash and parts, and the legal
// note. Hash and parts are missing when the token could not be decoded, yet the rows and the note
// still appear.
void addTimestampSection(const PdfContext& context, const CertificateData& data,
                         std::vector<PdfBlock>& blocks) {
    const notarisation::NotarisationRecord& record = data.record;
    const bool arabic = isArabicDocument(context);
    blocks.push_back(section(context, QStringLiteral("proof.section_timestamp")));
    if (!data.token) {
        blocks.push_back(
            paddedBox(text(context, pdfTr(context, QStringLiteral("proof.timestamp_unavailable")),
                           regular(context, 8.5, colours::grey)),
                      colours::lightGrey));
        return;
    }
    if (data.qualified) {
        blocks.push_back(
            paddedBox(pdfStack({text(context, pdfTr(context, QStringLiteral("proof.qualified_banner")),
                                     bold(context, 9, Qt::white)),
                                pdfSpacer(2),
                                text(context, pdfTr(context, QStringLiteral("proof.qualified_banner_detail")),
                                     regular(context, 7.5, colours::lightBlue))}),
                      colours::navy));
        blocks.push_back(pdfSpacer(8));
    }
    const auto pdfTrKey = [&](const char* key) {
        return pdfTr(context, QString::fromLatin1(key));
    };
    std::vector<PdfBlock> rows{
        labelValueRow(context, pdfTrKey("proof.tsa_provider"), data.provider),
        labelValueRow(context, pdfTrKey("proof.tsa_date_time"), data.timestampDate),
        labelValueRow(context, pdfTrKey("common.standard"), pdfTrKey("proof.standard_value"))};
    // Adds one row in either case: the regulation for a qualified provider, or a status of not
    // qualified.
    rows.push_back(
        data.qualified
            ? labelValueRow(context, pdfTrKey("proof.regulation"), pdfTrKey("proof.regulation_value"))
            : labelValueRow(context, pdfTrKey("common.status"), pdfTrKey("proof.status_not_qualified")));
    // tokenSize is unset when the token did not decode; the row then stays, with a placeholder.
    rows.push_back(labelValueRow(context, pdfTrKey("proof.tsr_size"),
                                 data.tokenSize
                                     ? pdfTr(context, QStringLiteral("common.bytes"),
                                             {{QStringLiteral("count"), QString::number(*data.tokenSize)}})
                                     : pdfTrKey("common.not_available")));
    if (record.timestampAddendumTxid) {
        rows.push_back(
            labelValueRow(context, pdfTrKey("proof.catch_up_addendum"), *record.timestampAddendumTxid));
    }
    blocks.push_back(pdfStack(std::move(rows)));
    const PdfTextStyle labelStyle = bold(context, 8.5, colours::codeLabel);
    // prepareCertificateData fills tokenHash and tokenParts together, so the hash and the parts
    // appear or vanish as a pair.
    if (data.tokenHash) {
        blocks.push_back(pdfSpacer(kFieldGap));
        blocks.push_back(codeBlock(context, pdfTrKey("proof.tsr_hash"), *data.tokenHash, labelStyle,
                                   code(context), arabic));
    }
    const int parts = int(data.tokenParts.size());
    for (int i = 0; i < parts; ++i) {
        blocks.push_back(pdfSpacer(kFieldGap));
        blocks.push_back(codeBlock(context,
                                   pdfTr(context, QStringLiteral("proof.tsr_part"),
                                         {{QStringLiteral("part"), QString::number(i + 1)},
                                          {QStringLiteral("parts"), QString::number(parts)}}),
                                   data.tokenParts.at(i), labelStyle, code(context), arabic));
    }
    // The note quotes the digest that the token stamps, not the hash of the token shown above.
    blocks.push_back(pdfSpacer(kFieldGap));
    blocks.push_back(paddedBox(text(context,
                                    pdfTr(context, QStringLiteral("proof.legal_note"),
                                          {{QStringLiteral("digest"), data.stampedDigest}}),
                                    regular(context, 7.5, colours::grey)),
                               colours::veryLight));
}

// Used when the metadata lists no photos. The coordinates already hold placeholder texts when no
// location is known, so the table needs no case of its own for that.
PdfBlock locationHalves(const PdfContext& context, const CertificateData& data) {
    const auto pdfTrKey = [&](const char* key) {
        return pdfTr(context, QString::fromLatin1(key));
    };
    PdfBlock table = pdfStack({labelValueRow(context, pdfTrKey("proof.latitude"), data.latitude),
                               labelValueRow(context, pdfTrKey("proof.longitude"), data.longitude),
                               labelValueRow(context, pdfTrKey("proof.altitude"), data.altitude),
                               labelValueRow(context, pdfTrKey("proof.gps_accuracy"), data.accuracy)});
    QString verdict;
    QString detail;
    QColor colour;
    // Tested first because a spoofed location is also a known one and would otherwise be called
    // authentic.
    if (data.spoofed) {
        verdict = pdfTrKey("proof.spoofing_detected");
        detail = pdfTrKey("proof.spoofing_detected_detail");
        colour = colours::alert;
    } else if (data.locationKnown) {
        verdict = pdfTrKey("proof.location_authentic");
        detail = pdfTrKey("proof.location_authentic_detail");
        colour = colours::positive;
    } else {
        verdict = pdfTrKey("proof.no_location");
        detail = pdfTrKey("proof.no_location_detail");
        colour = colours::grey;
    }
    PdfBlock box =
        paddedBox(pdfStack({text(context, pdfTrKey("proof.anti_spoofing"), bold(context, 8, colours::grey)),
                            pdfSpacer(4), text(context, verdict, bold(context, 9, colour)), pdfSpacer(2),
                            text(context, detail, regular(context, 7.5, colours::grey))}),
                  data.spoofed ? colours::lightOrange : colours::lightGrey);
    return pdfRow({{1, std::move(table)}, {1, std::move(box)}}, 16, isArabicDocument(context));
}

// One header row, then one row per photo, with the column widths taken from kWeights by position.
// A row must not have more cells than there are weights, so a seventh column needs a seventh
// weight.
PdfBlock photoTable(const PdfContext& context, const nlohmann::ordered_json& photos) {
    const bool rightToLeft = isArabicDocument(context);
    static constexpr qreal kWeights[] = {0.7, 1.2, 1.2, 0.8, 0.8, 0.6};
    auto row = [&](const std::vector<PdfBlock>& cells, const QColor& ground) {
        std::vector<PdfColumn> columns;
        for (size_t i = 0; i < cells.size(); ++i) {
            columns.push_back({kWeights[i], cells[i]});
        }
        return paddedBox(pdfRow(std::move(columns), 4, rightToLeft), ground, 3);
    };
    const PdfTextStyle cell = regular(context, 7.5);
    std::vector<PdfBlock> header;
    for (const char* key : {"proof.column_photo", "proof.latitude", "proof.longitude", "proof.altitude",
                            "proof.accuracy", "proof.column_gps_ok"}) {
        header.push_back(text(context, pdfTr(context, QString::fromLatin1(key)), bold(context, 7.5)));
    }
    std::vector<PdfBlock> rows{row(header, colours::lightGrey)};
    for (size_t i = 0; i < photos.size(); ++i) {
        const nlohmann::ordered_json& photo = photos.at(i);
        // A location that is absent or not an object becomes an empty object, so the lookups below
        // need no further check and the coordinate cells are formatted from null.
        const nlohmann::ordered_json location = photo.contains("location") && photo.at("location").is_object()
                                                    ? photo.at("location")
                                                    : nlohmann::ordered_json::object();
        const auto field = [&](const char* name) {
            return location.contains(name) ? location.at(name) : nlohmann::ordered_json();
        };
        const bool mocked = isMockedPhoto(photo);
        // Numbered from 1 by the position in the metadata, like the captions of the photo pages,
        // so that a row can be matched to its page. Photos 2, 4 and so on get the tinted ground.
        rows.push_back(row({text(context, u'#' + QString::number(i + 1), bold(context, 7.5)),
                            text(context, pdfCoordinate(field("latitude")), cell),
                            text(context, pdfCoordinate(field("longitude")), cell),
                            text(context, pdfAltitude(field("altitude")), cell),
                            text(context, pdfAltitude(field("accuracy")), cell),
                            text(context,
                                 pdfTr(context, mocked ? QStringLiteral("proof.cell_alert")
                                                       : QStringLiteral("proof.cell_ok")),
                                 bold(context, 7.5, mocked ? colours::alert : colours::positive))},
                           i % 2 == 1 ? colours::veryLight : QColor(Qt::white)));
    }
    return pdfStack(std::move(rows));
}

// Shows either one location with its verdict or a table of the photos with a verdict under it, not
// both. An empty photo list counts as no list.
void addGeolocationSection(const PdfContext& context, const CertificateData& data,
                           std::vector<PdfBlock>& blocks) {
    blocks.push_back(section(context, QStringLiteral("proof.section_geolocation")));
    if (!data.photos || data.photos->empty()) {
        blocks.push_back(locationHalves(context, data));
        return;
    }
    const QString count = QString::number(data.photos->size());
    blocks.push_back(text(
        context, pdfTr(context, QStringLiteral("proof.geo_per_photo"), {{QStringLiteral("count"), count}}),
        bold(context, 9)));
    blocks.push_back(pdfSpacer(6));
    blocks.push_back(photoTable(context, *data.photos));
    blocks.push_back(pdfSpacer(8));
    blocks.push_back(data.spoofed
                         ? paddedBox(text(context, pdfTr(context, QStringLiteral("proof.gps_alert_photos")),
                                          bold(context, 8, colours::alert)),
                                     colours::lightOrange)
                         : paddedBox(text(context,
                                          pdfTr(context, QStringLiteral("proof.gps_certified_photos"),
                                                {{QStringLiteral("count"), count}}),
                                          bold(context, 8, colours::positive)),
                                     colours::lightGrey));
}

QString bytesText(const PdfContext& context, qsizetype count) {
    return pdfTr(context, QStringLiteral("common.bytes"),
                 {{QStringLiteral("count"), QString::number(count)}});
}

// Prints two trees as text: what the vault's archive holds, then what the ledger holds. "|-- "
// opens a branch and "\-- " the last one; treeLine recognises these prefixes and replaces them in
// Arabic documents, so a new line has to start with one of them.
void addTreeSection(const PdfContext& context, const CertificateData& data, std::vector<PdfBlock>& blocks) {
    const notarisation::NotarisationRecord& record = data.record;
    blocks.push_back(section(context, QStringLiteral("proof.section_tree")));
    blocks.push_back(text(context,
                          pdfTr(context, QStringLiteral("proof.cloud_vault"),
                                {{QStringLiteral("file"), stripArabicDiacritics(data.archiveName)}}),
                          bold(context, 10)));
    blocks.push_back(pdfSpacer(4));
    for (const QString& name : data.entryNames) {
        blocks.push_back(treeLine(context,
                                  QStringLiteral("|-- ") + archiveEntryTag(context, name) +
                                      QStringLiteral("  ") + stripArabicDiacritics(name),
                                  colours::text));
    }
    // The closing branch is added outside the loop, so an archive without entries still shows a
    // complete tree.
    blocks.push_back(treeLine(context,
                              QStringLiteral("\\-- ") + pdfTr(context, QStringLiteral("proof.archive_end")),
                              colours::grey));
    blocks.push_back(pdfSpacer(16));
    blocks.push_back(
        text(context, pdfTr(context, QStringLiteral("proof.blockchain_storage")), bold(context, 10)));
    const bool anchored = record.txid && !record.txid->isEmpty();
    blocks.push_back(text(
        context,
        pdfTr(context, QStringLiteral("common.label"), {{QStringLiteral("label"), QStringLiteral("TXID")}}) +
            u' ' + (anchored ? *record.txid : pdfTr(context, QStringLiteral("common.not_available"))),
        regular(context, 7.5, colours::grey)));
    blocks.push_back(pdfSpacer(4));
    // Decides both the sentence below and the last branch of the tree, so the two cannot disagree.
    const bool fullArchive = record.anchoringType == notarisation::AnchoringType::fullArchive;
    blocks.push_back(text(context,
                          pdfTr(context,
                                fullArchive ? QStringLiteral("proof.ledger_holds_archive")
                                            : QStringLiteral("proof.ledger_holds"),
                                {{QStringLiteral("algorithm"), data.algorithmLabel}}),
                          regular(context, 7.5, colours::grey)));
    blocks.push_back(pdfSpacer(4));
    const PdfArguments algorithm{{QStringLiteral("algorithm"), data.algorithmLabel}};
    // Halving the length relies on hexadecimal text, with two characters to the byte: 200
    // characters are given as 100 bytes. The public key below is counted the same way.
    blocks.push_back(
        treeLine(context,
                 QStringLiteral("|-- ") +
                     pdfTr(context, QStringLiteral("format.pqc_signature_entry"),
                           {algorithm.front(),
                            {QStringLiteral("size"), bytesText(context, record.signature.size() / 2)}}),
                 colours::text));
    blocks.push_back(
        treeLine(context,
                 QStringLiteral("|-- ") +
                     pdfTr(context, QStringLiteral("format.pqc_key_entry"),
                           {algorithm.front(),
                            {QStringLiteral("size"), bytesText(context, record.publicKey.size() / 2)}}),
                 colours::text));
    // Either case adds exactly one line, so the tree closes with "\-- " both ways. archiveName
    // ends in .zip, while the vault entry shows the record's file name as it is.
    if (fullArchive) {
        blocks.push_back(
            treeLine(context,
                     QStringLiteral("\\-- ") +
                         pdfTr(context, QStringLiteral("proof.archive_entry"),
                               {{QStringLiteral("file"), stripArabicDiacritics(data.archiveName)}}),
                     colours::text));
    } else {
        blocks.push_back(
            treeLine(context,
                     QStringLiteral("\\-- ") +
                         pdfTr(context, QStringLiteral("proof.private_vault_entry"),
                               {{QStringLiteral("file"), stripArabicDiacritics(record.fileName)}}),
                     colours::grey));
    }
    if (data.token) {
        // The anchoring transaction holds no token: only a catch-up addendum publishes one.
        const QString kept = record.timestampAddendumTxid
                                 ? pdfTr(context, QStringLiteral("proof.token_kept_addendum"),
                                         {{QStringLiteral("txid"), *record.timestampAddendumTxid}})
                                 : pdfTr(context, QStringLiteral("proof.token_kept"));
        blocks.push_back(pdfSpacer(6));
        blocks.push_back(text(context, kept, regular(context, 7.5, colours::grey)));
    }
}

} // namespace

PdfBlock certificateHeader(const PdfContext& context) {
    const bool rightToLeft = isArabicDocument(context);
    PdfBlock brand = pdfBrand(context, bold(context, 8, colours::grey));
    // The spacer of 20 here and the one at the top of the footer keep the flowing text away from
    // both rules.
    return pdfStack({pdfRow({{1, std::move(brand)},
                             {2, endText(context, pdfTr(context, QStringLiteral("proof.header")),
                                         bold(context, 8, colours::gold))}},
                            12, rightToLeft),
                     pdfSpacer(4), pdfRule(1.5, colours::rule), pdfSpacer(20)});
}

// pages is the total of the whole document, with the full-page images included by the caller. The
// same function is also handed to the count that runs before the total is known, so a change that
// lets its height vary with the numbers could make the count differ from the pages written.
PdfBlock certificateFooter(const PdfContext& context, int page, int pages) {
    const PdfTextStyle style = regular(context, 7, colours::grey);
    return pdfStack({pdfSpacer(20), pdfRule(1, colours::rule), pdfSpacer(4),
                     pdfRow({{3, text(context, pdfTr(context, QStringLiteral("proof.footer")), style)},
                             {1, endText(context,
                                         pdfTr(context, QStringLiteral("common.page"),
                                               {{QStringLiteral("page"), QString::number(page)},
                                                {QStringLiteral("pages"), QString::number(pages)}}),
                                         style)}},
                            12, isArabicDocument(context))});
}

// Sets the order of everything that flows, from the title down to the certification statement. The
// caller counts and writes the pages from one result, so the blocks must allow being measured and
// painted more than once. Only the assurance box is left out here for lack of data; the timestamp
// and location sections put a notice in place of what is missing.
std::vector<PdfBlock> certificateContent(const PdfContext& context, const CertificateData& data) {
    std::vector<PdfBlock> blocks{titleRow(context, data),
                                 section(context, QStringLiteral("proof.section_description")),
                                 descriptionColumns(context, data)};
    if (data.assurance.level) {
        blocks.push_back(assuranceBox(context, data.assurance));
    }
    addCryptoSection(context, data, blocks);
    addTimestampSection(context, data, blocks);
    addGeolocationSection(context, data, blocks);
    addTreeSection(context, data, blocks);
    blocks.push_back(pdfSpacer(30));
    PdfTextStyle statement = regular(context, 8, colours::grey);
    statement.lineSpacing = 2.4;
    blocks.push_back(pdfStack({text(context, pdfTr(context, QStringLiteral("proof.certification_title")),
                                    bold(context, 9, colours::gold)),
                               pdfSpacer(4),
                               text(context,
                                    pdfTr(context, QStringLiteral("proof.certification_text"),
                                          {{QStringLiteral("algorithm"), data.algorithmLabel}}),
                                    statement)}));
    return blocks;
}

// The value runs left to right and is aligned left in Arabic documents too, because reordering
// would make a hash or key unreadable; only the coloured bar changes sides. The label is an
// ordinary text and is not bound to that direction.
PdfBlock codeBlock(const PdfContext& context, const QString& label, const QString& value,
                   const PdfTextStyle& labelStyle, const PdfTextStyle& codeStyle, bool arabic) {
    PdfParagraph lines;
    // The line breaks are put into the value itself, so the layout does not have to wrap a long
    // string without spaces.
    lines.spans = {{splitIntoLines64(value), codeStyle, std::nullopt}};
    lines.direction = Qt::LeftToRight;
    lines.alignment = Qt::AlignLeft | Qt::AlignAbsolute;
    PdfBoxStyle box;
    box.ground = colours::veryLight;
    box.barColour = colours::codeLabel;
    box.barWidth = 3;
    box.barOnRight = arabic;
    box.padding = QMarginsF(8, 5, 8, 5);
    return pdfStack(
        {text(context, label, labelStyle), pdfSpacer(3), pdfBox(pdfTextBlock(std::move(lines)), box)});
}

// Each row brings its own spacing and the rule beneath it, so stacked rows look like a table
// without further work by the caller. Label and value share the width 1 to 2.
PdfBlock labelValueRow(const PdfContext& context, const QString& label, const QString& value) {
    PdfBlock row = pdfRow({{1, text(context, label, bold(context, 8.5))},
                           {2, text(context, value, regular(context, 8.5, colours::grey))}},
                          8, isArabicDocument(context));
    return pdfStack({pdfSpacer(3), std::move(row), pdfSpacer(3), pdfRule(0.5, colours::rule)});
}

PdfBlock treeLine(const PdfContext& context, const QString& text, const QColor& colour) {
    // Matches "|--" or "\--" at the start of a line, with the blanks after it. In an Arabic
    // document "|-- [AUDIO]  a.mp3" becomes "•  [AUDIO]  a.mp3". It is static so that the pattern
    // is built only once.
    static const QRegularExpression branch(QStringLiteral("^[|\\\\]--\\s*"));
    const bool arabic = isArabicDocument(context);
    QString line = text;
    if (arabic) {
        line.replace(branch, QStringLiteral("•  "));
    }
    // The parameter text hides the helper function of the same name, so the block is built from
    // buildPdfText directly.
    return pdfStack(
        {pdfIndented(pdfTextBlock(buildPdfText(context, line, regular(context, 9, colour))), 16, arabic),
         pdfSpacer(2)});
}

// The first match wins. Media suffixes are compared without regard to case, so "A.JPG" is an
// image, whereas "metadata.json" and ".pqc" must match exactly. The metadata test takes the whole
// name: "a/metadata.json" gets the general file tag. The bracketed tags are fixed texts, and only
// the general one is translated.
QString archiveEntryTag(const PdfContext& context, const QString& entryName) {
    const QString lower = entryName.toLower();
    const auto endsWithAny = [&](std::initializer_list<const char*> endings) {
        return std::any_of(endings.begin(), endings.end(),
                           [&](const char* ending) { return lower.endsWith(QLatin1String(ending)); });
    };
    if (endsWithAny({".png", ".jpg", ".jpeg"})) {
        return QStringLiteral("[IMAGE]");
    }
    if (endsWithAny({".mp4", ".mov"})) {
        return QStringLiteral("[VIDEO]");
    }
    if (endsWithAny({".mp3", ".m4a", ".wav"})) {
        return QStringLiteral("[AUDIO]");
    }
    if (entryName == QLatin1String("metadata.json")) {
        return QStringLiteral("[METADATA]");
    }
    if (entryName.endsWith(QLatin1String(".pqc"))) {
        return QStringLiteral("[PQ-SIG]");
    }
    return pdfTr(context, QStringLiteral("proof.tag_file"));
}

// 130 characters give lines of 64, 64 and 2. Exactly 64 give one line with no break after it, and
// empty text stays empty.
QString splitIntoLines64(const QString& text) {
    QStringList chunks;
    for (qsizetype i = 0; i < text.size(); i += 64) {
        chunks << text.mid(i, 64);
    }
    return chunks.join(u'\n');
}

// The digest covers the key's bytes and not its text, so upper-case and lower-case digits give the
// same fingerprint.
QString publicKeyFingerprint(const QString& hexKey) {
    // The check is needed because QByteArray::fromHex skips invalid characters instead of failing,
    // which would give a plausible fingerprint of other bytes. The pattern asks for whole pairs
    // and at least one: "0a1f" passes, while "0a1", "0x1f" and empty text give "-".
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9a-fA-F]{2})+$"));
    if (!hex.match(hexKey).hasMatch()) {
        return QStringLiteral("-");
    }
    return notarisation::digestToHex(notarisation::sha256(QByteArray::fromHex(hexKey.toLatin1())));
}

// The translation key is built from the level's name, so a new level needs its own texts under
// assurance.level_ and assurance.desc_.
QString assuranceLevelText(const PdfContext& context, notarisation::AssuranceLevel level) {
    return pdfTr(context, QStringLiteral("assurance.level_") + notarisation::assuranceLevelName(level));
}

QString assuranceDescription(const PdfContext& context, notarisation::AssuranceLevel level) {
    return pdfTr(context, QStringLiteral("assurance.desc_") + notarisation::assuranceLevelName(level));
}

// There is no default case, so a compiler can warn when a level is added. none and a value outside
// the enumeration both end at the last line.
QString securityLevelText(const PdfContext& context, notarisation::SecurityLevel level) {
    switch (level) {
    case notarisation::SecurityLevel::secureEnclave:
        return pdfTr(context, QStringLiteral("assurance.security_secure_enclave"));
    case notarisation::SecurityLevel::strongBox:
        return pdfTr(context, QStringLiteral("assurance.security_strongbox"));
    case notarisation::SecurityLevel::tee:
        return pdfTr(context, QStringLiteral("assurance.security_tee"));
    case notarisation::SecurityLevel::none:
        break;
    }
    return pdfTr(context, QStringLiteral("assurance.security_none"));
}

// A reason that is not listed is shown as unknown instead of forming a key that may have no
// translation. A new reason therefore has to be added to kReasons as well as to the translations.
QString degradedReasonText(const PdfContext& context, const QString& reason) {
    static const QStringList kReasons{QStringLiteral("hardware_attestation_unsupported"),
                                      QStringLiteral("no_capture"),
                                      QStringLiteral("location_mocked"),
                                      QStringLiteral("nonce_unavailable"),
                                      QStringLiteral("hardware_attestation_failed"),
                                      QStringLiteral("server_rejected")};
    return pdfTr(context, QStringLiteral("assurance.degraded_") +
                              (kReasons.contains(reason) ? reason : QStringLiteral("unknown")));
}

// Accepts JSON of any shape: a photo or location that is not an object, or an isMocked that is not
// a boolean, counts as not mocked. The type test has to come before get<bool>, which throws on
// other types.
bool isMockedPhoto(const nlohmann::ordered_json& photo) {
    if (!photo.is_object()) {
        return false;
    }
    const auto location = photo.find("location");
    if (location == photo.end() || !location->is_object()) {
        return false;
    }
    const auto mocked = location->find("isMocked");
    return mocked != location->end() && mocked->is_boolean() && mocked->get<bool>();
}

// Compares only the part after the last slash, and with case: "a/b.jpg" matches the photo "b.jpg"
// but not "B.jpg". Entries of the same name in two folders both match, so the caller's search
// order decides between them.
bool photoMatchesEntry(const QString& photoName, const QString& entryName) {
    return entryName.section(u'/', -1) == photoName;
}

namespace {

// Gives the largest size that fits area with the proportions kept, enlarging small images too, and
// centres it. A 200 by 100 image in a 100 by 100 area becomes 100 by 50, with 25 free above and
// below.
QRectF fitted(const QSizeF& image, const QRectF& area) {
    const QSizeF size = image.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

void photoPage(const PdfContext& context, QPainter& painter, const QRectF& page, const QImage& image,
               const QString& caption) {
    PdfTextStyle style = regular(context, 7.5, colours::gold);
    const PdfParagraph text = buildPdfText(context, caption, style);
    constexpr qreal padding = 10;
    // The band is measured first because it is as high as the wrapped caption needs, and the image
    // gets what is left. On a page 800 high, a caption of 30 makes a band of 50 and leaves 750 for
    // the image.
    const qreal bandHeight = text.height(painter.device(), page.width() - 2 * padding) + 2 * padding;
    const QRectF band(page.left(), page.bottom() - bandHeight, page.width(), bandHeight);
    const QRectF free(page.left(), page.top(), page.width(), page.height() - bandHeight);
    const QRectF target = fitted(image.size(), free);
    painter.drawImage(target, image);
    painter.fillRect(band, colours::captionBand);
    // Painted after the band, which would otherwise cover it, and at the width used for measuring,
    // so that the lines wrap the same way.
    text.paint(painter, band.topLeft() + QPointF(padding, padding), page.width() - 2 * padding);
}

void imagePage(QPainter& painter, const QRectF& page, const QImage& image) {
    const QRectF target = fitted(image.size(), page);
    painter.drawImage(target, image);
}

} // namespace quorvantis::proofs
