#pragma once

#include <QString>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::proofs {

// One of the six document languages: the code itself when it is "fr", "en", "es", "pt", "ru" or "ar",
// else "en".
QString pdfLanguageOf(const QString& languageCode);
// The document language of the interface's language, so a certificate follows the interface at the time
// it is made.
QString currentPdfLanguage(const framework::Localisation& localisation);
// "pdf_cache_v4_<language>_<fileHash>.pdf", the generated certificate's file in the documents folder.
QString pdfCacheFileName(const QString& fileHash, const QString& language);

} // namespace quorvantis::proofs
