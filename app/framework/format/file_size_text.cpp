/*
 * Picks the unit by comparing the byte count with binary thresholds, then formats the scaled
 * number for the interface language and inserts it as "size" into that unit's translated text.
 */
#include "format/file_size_text.h"

#include "format/locale_format.h"
#include "localisation/localisation.h"
#include "localisation/translation_key.h"

namespace quorvantis::framework {

namespace {

constexpr qint64 kKilo = 1024;
constexpr qint64 kMega = 1024 * 1024;

// "#,##0" followed by a point and that many zeros.
QString numberPattern(int decimals) {
    // Two decimals give "#,##0.00", so trailing zeros are shown; with none the point is left out
    // as well.
    return decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0'))
                        : QStringLiteral("#,##0");
}

} // namespace

QString FileSizeText::format(const Localisation& localisation, qint64 bytes, int megabyteDecimals) {
    const auto text = [&](const char* key, double value, int decimals) {
        return localisation.tr(
            key, {{QStringLiteral("size"),
                   LocaleFormat::formatNumber(value, numberPattern(decimals), localisation.language())}});
    };
    if (bytes < kKilo) {
        return text(translationKey("ui.file_size.b"), double(bytes), 0);
    }
    // The unit is chosen before rounding: 1536 bytes become 1.5 kilobytes, and 1048576 is the
    // first size in megabytes.
    if (bytes < kMega) {
        return text(translationKey("ui.file_size.kb"), double(bytes) / double(kKilo), 1);
    }
    return text(translationKey("ui.file_size.mb"), double(bytes) / double(kMega), megabyteDecimals);
}

} // namespace quorvantis::framework
