/*
 * Formats numbers through one path: mebibytes() scales the bytes, and fixed() builds a grouped
 * pattern for the locale formatter.
 */
#include "notarisation/screens/notarisation_figures.h"

#include "format/locale_format.h"

namespace quorvantis::notarisation {

namespace {

constexpr double kBytesPerMiB = 1048576.0;

} // namespace

QString NotarisationFigures::fixed(double value, int decimals, const QString& language) {
    QString pattern = QStringLiteral("#,##0");
    // Two decimals give "#,##0.00"; zero or fewer leave the pattern without a separator.
    if (decimals > 0) {
        pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    }
    return framework::LocaleFormat::formatNumber(value, pattern, language);
}

QString NotarisationFigures::mebibytes(qint64 bytes, int decimals, const QString& language) {
    return fixed(double(bytes) / kBytesPerMiB, decimals, language);
}

} // namespace quorvantis::notarisation
