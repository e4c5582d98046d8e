#pragma once

#include <QString>

class QObject;

namespace quorvantis::proofs {

// One of the six document languages: the code itself when it is "fr", "en", "es", "pt", "ru" or "ar",
// else "en".
QString pdfLanguageOf(const QString& languageCode);
// The document language of the interface language screen shows, so a certificate follows the
// interface at the time it is made.
QString currentPdfLanguage(const QObject* screen);
// "pdf_cache_v4_<language>_<fileHash>.pdf", the generated certificate's file in the documents folder.
QString pdfCacheFileName(const QString& fileHash, const QString& language);

} // namespace quorvantis::proofs
