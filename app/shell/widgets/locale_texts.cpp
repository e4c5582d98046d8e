/*
 * Passes a fixed pattern to LocaleFormat with the requested locale and one shared fallback, so
 * numbers and dates fall back alike.
 */
#include "shell/widgets/locale_texts.h"

#include "format/locale_format.h"

namespace quorvantis::shell {

namespace {

// The header names this locale; change both together.
const QString kFallbackLocale = QStringLiteral("en");

} // namespace

QString formatDecimal(double value, const QString& locale) {
    return framework::LocaleFormat::formatNumber(value, QStringLiteral("#,##0.#"), locale, kFallbackLocale);
}

QString formatLongDateTime(const QDateTime& dateTime, const QString& locale) {
    return framework::LocaleFormat::formatDateTime(dateTime, QStringLiteral("d MMMM yyyy HH:mm"), locale,
                                                   kFallbackLocale);
}

} // namespace quorvantis::shell
