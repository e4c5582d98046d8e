#pragma once

#include "proofs/pdf/pdf_context.h"

#include <QCoroTask>
#include <QString>

namespace quorvantis::proofs {

// The texts, fonts and logo of a document in pdfLanguageOf(languageCode), read from the bundle's asset
// folder: "translations/<language>.json", "fonts/pdf/<font file>", "images/quorvantis_logo_pdf.png".
// A missing or unreadable asset, a translation file that is no JSON object or a logo that is no image
// fails with an AppException; no other language is tried.
QCoro::Task<PdfContext> loadPdfContext(QString assetFolder, QString languageCode);

} // namespace quorvantis::proofs
