/*
 * Chooses the language of a document and names its cached file.
 */
#include "proofs/pdf/pdf_language.h"

#include "localisation/localisation.h"

#include <QLocale>
#include <array>

namespace quorvantis::proofs {

QString pdfLanguageOf(const QString& languageCode) {
    static constexpr std::array<const char*, 6> kLanguages{"fr", "en", "es", "pt", "ru", "ar"};
    for (const char* language : kLanguages) {
        // The match is exact, case included, so "FR" or "fr_CA" falls through to English. Callers
        // must pass the bare code.
        if (languageCode == QLatin1String(language)) {
            return languageCode;
        }
    }
    return QStringLiteral("en");
}

// Cuts the locale name at its first underscore, so "pt_BR" gives "pt" before the match.
QString currentPdfLanguage(const framework::Localisation& localisation) {
    // The locale names a deprecated code ("iw") by its current one ("he").
    return pdfLanguageOf(localisation.locale().name().section(u'_', 0, 0));
}

QString pdfCacheFileName(const QString& fileHash, const QString& language) {
    // The language is part of the name, so certificates of one file in several languages do not
    // overwrite each other.
    return QStringLiteral("pdf_cache_v4_") + language + u'_' + fileHash + QStringLiteral(".pdf");
}

} // namespace quorvantis::proofs
