#pragma once

#include "proofs/pdf/pdf_block.h"
#include "proofs/pdf/pdf_context.h"
#include "proofs/pdf/pdf_text_style.h"

namespace quorvantis::proofs {

// The logo 11 points high with its aspect kept, then 6 points, then "Quorvantis" in nameStyle, from the
// start side of the document's direction.
PdfBlock pdfBrand(const PdfContext& context, const PdfTextStyle& nameStyle);

} // namespace quorvantis::proofs
