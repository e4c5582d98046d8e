/*
 * Looks a key up in the translations that the context carries.
 */
#include "proofs/pdf/pdf_context.h"

namespace quorvantis::proofs {

QString pdfTr(const PdfContext& context, const QString& key, const PdfArguments& arguments) {
    return context.translations.translate(key, arguments);
}

} // namespace quorvantis::proofs
