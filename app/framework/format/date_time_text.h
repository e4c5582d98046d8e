#pragma once

#include <QDateTime>
#include <QString>

namespace quorvantis::framework {

// The one form in which the lists of proofs show a moment: the day, the month's short name, the year and
// the 24-hour time, in the language's order and words ("1 mai 2024, 14:03", "May 1, 2024, 14:03").
class DateTimeText {
public:
    // In the date's own time zone; a language without formatting data is written as in English.
    static QString shortDateTime(const QDateTime& dateTime, const QString& language);
};

} // namespace quorvantis::framework
