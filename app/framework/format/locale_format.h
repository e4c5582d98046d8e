#pragma once

#include <QDateTime>
#include <QString>

namespace quorvantis::framework {

// Number and date texts by ICU pattern ("#,##0.#", "d MMMM yyyy HH:mm") for a locale name such as
// "fr" or "pt_BR"; a locale that ICU has no data for is formatted for the fallback locale instead.
class LocaleFormat {
public:
    static bool isAvailable(const QString& locale);

    // Halves round away from zero (0.25 with "0.#" gives 0.3).
    static QString formatNumber(double value, const QString& pattern, const QString& locale,
                                const QString& fallbackLocale = QStringLiteral("en"));
    // amount in the locale's currency format with currency's sign (an ISO 4217 code such as "EUR"): its
    // pattern, separators, digits and the currency's own number of decimals.
    static QString formatCurrency(double amount, const QString& currency, const QString& locale,
                                  const QString& fallbackLocale = QStringLiteral("en"));
    // In the date's own time zone (local time for a local date, UTC for a UTC one).
    static QString formatDateTime(const QDateTime& dateTime, const QString& pattern, const QString& locale,
                                  const QString& fallbackLocale = QStringLiteral("en"));
    // The locale's own order, words and separators for the fields of an ICU skeleton ("yMMMdHHmm": the
    // day, the month's short name, the year and the 24-hour time).
    static QString formatDateTimeBySkeleton(const QDateTime& dateTime, const QString& skeleton,
                                            const QString& locale,
                                            const QString& fallbackLocale = QStringLiteral("en"));
    // An ICU message whose argument name holds count, with the forms of the locale's plural rules:
    // "{length, plural, one {# preuve} other {# preuves}}"; "#" is the count in the locale's digits.
    static QString formatPlural(const QString& message, const QString& name, qint64 count,
                                const QString& locale, const QString& fallbackLocale = QStringLiteral("en"));
};

} // namespace quorvantis::framework
