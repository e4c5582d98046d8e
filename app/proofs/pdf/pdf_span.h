#pragma once

#include "proofs/pdf/pdf_text_style.h"

#include <QString>
#include <optional>

namespace quorvantis::proofs {

// A stretch of a paragraph in one style; fallback draws the characters the style's face lacks.
struct PdfSpan {
    QString text;
    PdfTextStyle style;
    std::optional<PdfFont> fallback;
};

} // namespace quorvantis::proofs
