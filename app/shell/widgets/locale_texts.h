#pragma once

#include <QDateTime>
#include <QString>

namespace quorvantis::shell {

// A number with the locale's grouping and at most one decimal digit ("#,##0.#": 1234.56 in "en" gives
// 1,234.6); a locale without formatting data is formatted for "en".
QString formatDecimal(double value, const QString& locale);

// A date as "d MMMM yyyy HH:mm" (day without leading zero, the month's full name, 24-hour time) for
// the locale, falling back to "en" in the same way.
QString formatLongDateTime(const QDateTime& dateTime, const QString& locale);

} // namespace quorvantis::shell
