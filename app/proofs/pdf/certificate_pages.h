#pragma once

#include "proofs/pdf/certificate_data.h"
#include "proofs/pdf/pdf_block.h"
#include "proofs/pdf/pdf_context.h"
#include "proofs/pdf/pdf_text_style.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <nlohmann/json.hpp>
#include <vector>

namespace quorvantis::proofs {

// The certificate's pages: the header and footer of the flowing pages, their blocks, and the photo
// pages that follow them.
PdfBlock certificateHeader(const PdfContext& context);
// page counts from 1 over the whole document, photo pages included in pages.
PdfBlock certificateFooter(const PdfContext& context, int page, int pages);
std::vector<PdfBlock> certificateContent(const PdfContext& context, const CertificateData& data);

// A label over a full-width box with a bar on the start edge holding value in the code style, in lines
// of 64 characters, always left to right.
PdfBlock codeBlock(const PdfContext& context, const QString& label, const QString& value,
                   const PdfTextStyle& labelStyle, const PdfTextStyle& codeStyle, bool arabic);
PdfBlock labelValueRow(const PdfContext& context, const QString& label, const QString& value);
// One line of the archive tree; an Arabic document shows a bullet instead of "|--" or "\--".
PdfBlock treeLine(const PdfContext& context, const QString& text, const QColor& colour);
QString archiveEntryTag(const PdfContext& context, const QString& entryName);
QString splitIntoLines64(const QString& text);
// Lower-case hex SHA-256 of the key's bytes, "-" when the text is not an even run of hex digits.
QString publicKeyFingerprint(const QString& hexKey);
QString assuranceLevelText(const PdfContext& context, notarisation::AssuranceLevel level);
QString assuranceDescription(const PdfContext& context, notarisation::AssuranceLevel level);
QString securityLevelText(const PdfContext& context, notarisation::SecurityLevel level);
QString degradedReasonText(const PdfContext& context, const QString& reason);
bool isMockedPhoto(const nlohmann::ordered_json& photo);
bool photoMatchesEntry(const QString& photoName, const QString& entryName);

// A photo over the whole free height above its caption band.
void photoPage(const PdfContext& context, QPainter& painter, const QRectF& page, const QImage& image,
               const QString& caption);
// An image scaled to fit the whole page.
void imagePage(QPainter& painter, const QRectF& page, const QImage& image);

} // namespace quorvantis::proofs
