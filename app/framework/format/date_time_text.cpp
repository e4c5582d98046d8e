/*
 * Leaves field order, words, time zone and fallback to LocaleFormat, and fixes only which fields
 * appear.
 */
#include "format/date_time_text.h"

#include "format/locale_format.h"

namespace quorvantis::framework {

QString DateTimeText::shortDateTime(const QDateTime& dateTime, const QString& language) {
    return LocaleFormat::formatDateTimeBySkeleton(dateTime, QStringLiteral("yMMMdHHmm"), language);
}

} // namespace quorvantis::framework
