#pragma once

#include "proofs/pdf/pdf_font.h"

#include <QColor>

namespace quorvantis::proofs {

// How one span of PDF text looks.
struct PdfTextStyle {
    PdfFont font;
    qreal size = 9;
    QColor colour = Qt::black;
    // Extra space between lines, in points.
    qreal lineSpacing = 0;
    // A fixed advance from line to line instead of the face's own, when set.
    qreal lineHeight = 0;

    PdfTextStyle withFont(const PdfFont& other) const {
        PdfTextStyle copy = *this;
        copy.font = other;
        return copy;
    }
};

} // namespace quorvantis::proofs
