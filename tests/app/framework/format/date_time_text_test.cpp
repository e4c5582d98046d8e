/*
 * Checks the short date and time in ten languages, including their own digits, word order and
 * separators, and that the text follows the zone the date-time carries.
 */
#include "format/date_time_text.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;

namespace {
namespace QV_UNIT_ID {

TEST(DateTimeText, WritesTheDayMonthYearAndTimeInTheLanguagesOrderAndWords) {
    // The 59 seconds are dropped, not rounded up. Being the first of the month, the moment moves
    // to another month 15 hours behind UTC: 23:03 on April 30.
    const QDateTime moment(QDate(2024, 5, 1), QTime(14, 3, 59), QTimeZone::utc());
    const struct {
        const char* language;
        const char* expected;
    } cases[] = {
        {"fr", "1 mai 2024, 14:03"},        {"en", "May 1, 2024, 14:03"},   {"es", "1 may 2024, 14:03"},
        {"pt", "1 de mai. de 2024, 14:03"}, {"ru", "1 мая 2024\u202fг., 14:03"}, {"zh", "2024年5月1日 14:03"},
        {"hi", "1 मई 2024, 14:03"},         {"ar", "١ مايو ٢٠٢٤، ١٤:٠٣"},   {"bn", "১ মে, ২০২৪, ১৪:০৩"},
        {"ur", "1 مئی، 2024، 14:03"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.language);
        EXPECT_EQ(fw::DateTimeText::shortDateTime(moment, row.language).toStdString(), row.expected);
    }
    // In the date's own zone.
    EXPECT_EQ(fw::DateTimeText::shortDateTime(moment.toOffsetFromUtc(-15 * 3600), "en").toStdString(),
              "Apr 30, 2024, 23:03");
}

} // namespace QV_UNIT_ID
} // namespace
