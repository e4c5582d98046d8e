#pragma once

#include "proofs/pdf/pdf_font.h"
#include "proofs/pdf/pdf_translations.h"

#include <QImage>

namespace quorvantis::proofs {

// What one PDF document is written with: its language's texts, the embedded fonts and the logo.
struct PdfContext {
    PdfTranslations translations;
    PdfFont latinRegular;
    PdfFont latinBold;
    PdfFont arabicRegular;
    PdfFont arabicBold;
    // Fingerprints, keys and signatures.
    PdfFont mono;
    QImage logo;

    QString language() const { return translations.language; }
};

QString pdfTr(const PdfContext& context, const QString& key, const PdfArguments& arguments = {});

} // namespace quorvantis::proofs
