/*
 * Checks numbers, dates and plurals written by pattern and locale. Each table pairs an input with
 * the exact text expected, down to the kind of space between digits. A locale without data is
 * formatted as English instead of failing, while isAvailable still reports it as absent. A
 * malformed plural pattern is an error.
 */
#include "errors/format_error.h"
#include "format/locale_format.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;

namespace {
namespace QV_UNIT_ID {

TEST(LocaleFormat, FormatsNumbersByPatternAndLocale) {
    // "#,##0.#" allows one decimal but does not force it, so 12 stays "12", while "0.00" pads 1.5
    // to "1.50". French groups digits with U+202F and Russian with U+00A0; they are escaped
    // because they look like ordinary spaces in an editor.
    const struct {
        double value;
        const char* pattern;
        const char* locale;
        const char* expected;
    } cases[] = {
        {1234.56, "#,##0.#", "en", "1,234.6"},  {12, "#,##0.#", "en", "12"},
        {0.25, "#,##0.#", "en", "0.3"}, // halves away from zero
        {-0.25, "#,##0.#", "en", "-0.3"},       {1234567.0, "#,##0.#", "fr", "1\u202f234\u202f567"},
        {1234.56, "#,##0.#", "pt", "1.234,6"},  {1234.56, "#,##0.#", "ru", "1\u00a0234,6"},
        {12345.5, "#,##0.#", "es", "12.345,5"}, {1234.56, "#,##0.#", "bn", "১,২৩৪.৬"},
        {1234.56, "#,##0.#", "xx", "1,234.6"}, // no data for the locale: English
        {1234.56, "#,##0.#", "", "1,234.6"},    {1.5, "0.00", "en", "1.50"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.pattern);
        EXPECT_EQ(fw::LocaleFormat::formatNumber(row.value, row.pattern, row.locale).toStdString(),
                  row.expected);
    }
}

TEST(LocaleFormat, FormatsDatesByPatternAndLocale) {
    // A one-digit day, month and second show the difference between d and dd: "5" against "05".
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc());
    const struct {
        const char* pattern;
        const char* locale;
        const char* expected;
    } cases[] = {
        {"d MMMM yyyy HH:mm", "en", "5 March 2024 14:07"},
        {"d MMMM yyyy HH:mm", "fr", "5 mars 2024 14:07"},
        {"d MMMM yyyy HH:mm", "es", "5 marzo 2024 14:07"},
        {"d MMMM yyyy HH:mm", "pt", "5 março 2024 14:07"},
        {"d MMMM yyyy HH:mm", "ru", "5 марта 2024 14:07"},
        {"d MMMM yyyy HH:mm", "klingon", "5 March 2024 14:07"},
        {"dd/MM/yyyy HH:mm", "fr", "05/03/2024 14:07"},
        {"dd/MM/yyyy HH:mm:ss", "en", "05/03/2024 14:07:09"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.pattern);
        EXPECT_EQ(fw::LocaleFormat::formatDateTime(moment, row.pattern, row.locale).toStdString(),
                  row.expected);
    }
}

TEST(LocaleFormat, FormatsADateInItsOwnTimeZone) {
    // Half an hour before midnight, so that a zone can change the date: an offset of 1:30 gives
    // 01:00 on the 6th and Paris, one hour ahead in March, 00:30, while five hours behind stays on
    // the 5th at 18:30.
    const QDateTime moment(QDate(2024, 3, 5), QTime(23, 30), QTimeZone::utc());
    const struct {
        const char* name;
        QDateTime dateTime;
        const char* expected;
    } cases[] = {
        {"utc", moment, "05/03/2024 23:30"},
        {"fixed offset", moment.toOffsetFromUtc(3600 + 1800), "06/03/2024 01:00"},
        {"negative offset", moment.toOffsetFromUtc(-5 * 3600), "05/03/2024 18:30"},
        {"named zone", moment.toTimeZone(QTimeZone("Europe/Paris")), "06/03/2024 00:30"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fw::LocaleFormat::formatDateTime(row.dateTime, "dd/MM/yyyy HH:mm", "fr").toStdString(),
                  row.expected);
    }
}

TEST(LocaleFormat, FormatsDatesBySkeletonInTheLocalesOrder) {
    // A skeleton only names the fields wanted; their order and punctuation come from the locale,
    // so the same one puts the month first in English and the year first in Chinese.
    const QDateTime moment(QDate(2024, 3, 5), QTime(9, 7), QTimeZone::utc());
    const struct {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"en", "Mar 5, 2024, 09:07"},
        {"fr", "5 mars 2024, 09:07"},
        {"zh", "2024年3月5日 09:07"},
        {"klingon", "Mar 5, 2024, 09:07"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.locale);
        EXPECT_EQ(fw::LocaleFormat::formatDateTimeBySkeleton(moment, "yMMMdHHmm", row.locale).toStdString(),
                  row.expected);
    }
}

TEST(LocaleFormat, PicksThePluralFormOfTheLocalesRules) {
    // Names every plural category and repeats the name in its text, so the result tells which form
    // was picked. The # becomes the count in the locale's digits and grouping.
    const QString counted = QStringLiteral(
        "{n, plural, zero {zero #} one {one #} two {two #} few {few #} many {many #} other {other #}}");
    // The category does not simply follow the number: Russian takes "one" for 1 and 21 but "many"
    // for 11, and French takes "one" for 0 and "many" for a million.
    const struct {
        const char* locale;
        qint64 count;
        const char* expected;
    } cases[] = {
        {"en", 0, "other 0"},
        {"en", 1, "one 1"},
        {"en", 1234, "other 1,234"},
        {"fr", 0, "one 0"},
        {"fr", 1, "one 1"},
        {"fr", 2, "other 2"},
        {"fr", 1000000, "many 1\u202f000\u202f000"},
        {"ru", 1, "one 1"},
        {"ru", 3, "few 3"},
        {"ru", 5, "many 5"},
        {"ru", 11, "many 11"},
        {"ru", 21, "one 21"},
        {"ar", 0, "zero ٠"},
        {"ar", 2, "two ٢"},
        {"ar", 3, "few ٣"},
        {"ar", 11, "many ١١"},
        {"ar", 100, "other ١٠٠"},
        {"zh", 1, "other 1"},
        {"hi", 0, "one 0"},
        {"klingon", 1, "one 1"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.locale) + " " + std::to_string(row.count));
        EXPECT_EQ(fw::LocaleFormat::formatPlural(counted, "n", row.count, row.locale).toStdString(),
                  row.expected);
    }
    // A form the rules do not name falls back to "other".
    EXPECT_EQ(fw::LocaleFormat::formatPlural("{n, plural, one {# preuve} other {# preuves}}", "n", 3, "ru"),
              QStringLiteral("3 preuves"));
    // The outer brace is never closed, which must throw rather than yield partial text.
    EXPECT_THROW(fw::LocaleFormat::formatPlural("{n, plural, one {# preuve}", "n", 1, "fr"), fw::FormatError);
}

TEST(LocaleFormat, KnowsWhichLocalesHaveData) {
    // Regional tags count too, with either an underscore or a hyphen.
    for (const char* locale :
         {"fr", "en", "zh", "hi", "es", "ar", "bn", "ru", "pt", "ur", "pt_BR", "en-US"}) {
        SCOPED_TRACE(locale);
        EXPECT_TRUE(fw::LocaleFormat::isAvailable(locale));
    }
    // Formatting falls back to English for such names, so this call is the way to tell that the
    // locale has no data.
    for (const char* locale : {"", "xx", "klingon"}) {
        SCOPED_TRACE(locale);
        EXPECT_FALSE(fw::LocaleFormat::isAvailable(locale));
    }
}

} // namespace QV_UNIT_ID
} // namespace
