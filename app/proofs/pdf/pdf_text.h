#pragma once

#include "proofs/pdf/pdf_context.h"
#include "proofs/pdf/pdf_paragraph.h"
#include "proofs/pdf/pdf_text_run.h"
#include "proofs/pdf/pdf_text_style.h"

#include <QString>
#include <vector>

namespace quorvantis::proofs {

// U+0600 to U+08FF and U+FB50 to U+FEFF.
bool isArabicCodeUnit(char16_t unit);
// Balanced pieces and the lone brackets between them, in text order.
std::vector<BracketPiece> splitBracketRuns(const QString& text);
// The alternating Latin and neutral runs of a text that holds Arabic, brackets as written.
std::vector<PdfTextRun> pdfTextRuns(const QString& text);
// Only the characters the PDF fonts can draw, without Arabic diacritics (emoji, CJK, Hebrew, carriage
// returns and the like disappear).
QString stripArabicDiacritics(const QString& text);
// A paragraph that shows text in style with faces that hold its glyphs, in the document's direction.
PdfParagraph buildPdfText(const PdfContext& context, const QString& text, const PdfTextStyle& style);

} // namespace quorvantis::proofs
