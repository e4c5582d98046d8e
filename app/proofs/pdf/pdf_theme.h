#pragma once

#include "proofs/pdf/pdf_context.h"
#include "proofs/pdf/pdf_text_style.h"

#include <Qt>
#include <vector>

namespace quorvantis::proofs {

// The fonts a document's language writes with: its script's pair, the other script's regular face for
// characters the pair lacks.
struct PdfTheme {
    PdfFont base;
    PdfFont bold;
    std::vector<PdfFont> fallback;
};

Qt::LayoutDirection pdfTextDirection(const PdfContext& context);
// Pages laid out right to left, mirrored (the Arabic documents).
bool isArabicDocument(const PdfContext& context);
PdfTheme pdfThemeForLanguage(const PdfContext& context);
std::vector<PdfFont> pdfFontFallback(const PdfContext& context);
PdfFont pdfRegularFont(const PdfContext& context);
PdfFont pdfBoldFont(const PdfContext& context);
bool isPdfBoldStyle(const PdfContext& context, const PdfTextStyle& style);
PdfFont pdfLatinFontFor(const PdfContext& context, const PdfTextStyle& style);

} // namespace quorvantis::proofs
