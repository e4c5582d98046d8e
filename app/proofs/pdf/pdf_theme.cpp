/*
 * Chooses direction and faces from the document's language and the fonts in the context. The code
 * "ar" selects the Arabic pair and right to left; every other code, unknown ones included, selects
 * the Latin pair and left to right.
 */
#include "proofs/pdf/pdf_theme.h"

namespace quorvantis::proofs {

namespace {

bool isArabic(const PdfContext& context) {
    return context.language() == QLatin1String("ar");
}

} // namespace

Qt::LayoutDirection pdfTextDirection(const PdfContext& context) {
    return isArabic(context) ? Qt::RightToLeft : Qt::LeftToRight;
}

bool isArabicDocument(const PdfContext& context) {
    return pdfTextDirection(context) == Qt::RightToLeft;
}

PdfTheme pdfThemeForLanguage(const PdfContext& context) {
    return {pdfRegularFont(context), pdfBoldFont(context), pdfFontFallback(context)};
}

// The list always holds one face, which buildPdfText relies on when it takes the front.
std::vector<PdfFont> pdfFontFallback(const PdfContext& context) {
    return {isArabic(context) ? context.latinRegular : context.arabicRegular};
}

PdfFont pdfRegularFont(const PdfContext& context) {
    return isArabic(context) ? context.arabicRegular : context.latinRegular;
}

PdfFont pdfBoldFont(const PdfContext& context) {
    return isArabic(context) ? context.arabicBold : context.latinBold;
}

// Both scripts' bold faces count, so the answer does not depend on the document's language.
bool isPdfBoldStyle(const PdfContext& context, const PdfTextStyle& style) {
    return style.font == context.latinBold || style.font == context.arabicBold;
}

PdfFont pdfLatinFontFor(const PdfContext& context, const PdfTextStyle& style) {
    // The monospace face is Latin already and stays, so values keep their fixed advance in every language.
    if (style.font == context.mono) {
        return context.mono;
    }
    return isPdfBoldStyle(context, style) ? context.latinBold : context.latinRegular;
}

} // namespace quorvantis::proofs
