/*
 * Checks number and date formatting in two ways. One test formats a grid of locales and values,
 * sends the same grid as JSON to a Python script that formats it with ICU, and compares the
 * answers by position. It is skipped where Python has no `icu` module. The other compares a few
 * results with fixed texts and needs no Python, so the basic formats are checked on machines
 * without it too.
 */
#include "../../support/python_runner.h"
#include "shell/widgets/locale_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <gtest/gtest.h>

using quorvantis::shell::formatDecimal;
using quorvantis::shell::formatLongDateTime;
using quorvantis::testing::PythonRunner;

namespace {
namespace QV_UNIT_ID {

// ICU through Python formats the same patterns independently; a locale ICU has no data for is
// formatted for "en" there too.
constexpr const char* kReference = R"(
import icu, json, sys
cases = json.load(sys.stdin)
known = {l.getName() for l in icu.Locale.getAvailableLocales().values()}
def locale(name):
    return icu.Locale(name if name in known else "en")
numbers = []
for case in cases["numbers"]:
    f = icu.DecimalFormat("#,##0.#", icu.DecimalFormatSymbols(locale(case["locale"])))
    f.setRoundingMode(icu.DecimalFormat.kRoundHalfUp)
    numbers.append(f.format(case["value"]))
dates = []
for case in cases["dates"]:
    f = icu.SimpleDateFormat("d MMMM yyyy HH:mm", locale(case["locale"]))
    f.setTimeZone(icu.TimeZone.createTimeZone(case["zone"]))
    dates.append(f.format(case["ms"] / 1000.0))
print(json.dumps({"numbers": numbers, "dates": dates}, ensure_ascii=False))
)";

// The last name is one ICU does not list, so the script takes "en" for it, and formatDecimal and
// formatLongDateTime must fall back the same way.
const char* const kLocales[] = {"fr", "en", "ar", "zz-nowhere"};

TEST(LocaleTexts, MatchICUForFrenchEnglishArabicAndAnUnknownName) {
    const auto python = PythonRunner::find({QStringLiteral("icu")});
    if (!python) {
        GTEST_SKIP() << "python3 with PyICU (python3-icu) is not installed";
    }
    // 1234567.25 is exact in binary, so it is a true tie at one decimal: half-up gives 1,234,567.3
    // where half-even would give 1,234,567.2. 0.04 rounds to zero and must lose its decimal.
    const double values[] = {1234.56, 12, 0, 0.04, 1234567.25, -98765.43, 1e9};
    // 00:30 on 1 August at +05:30 is 19:00 UTC on 31 July, so formatting in UTC instead of the
    // date's own offset would get both the day and the month wrong.
    const QDateTime dates[] = {
        QDateTime(QDate(2024, 3, 5), QTime(9, 7), Qt::UTC),
        QDateTime(QDate(2023, 12, 31), QTime(23, 59), Qt::UTC),
        QDateTime(QDate(2025, 8, 1), QTime(0, 30), Qt::OffsetFromUTC, 5 * 3600 + 30 * 60),
    };
    QJsonArray numberCases;
    QJsonArray dateCases;
    struct Row {
        QString locale;
        QString text;
        QString what;
    };
    // Row i belongs to case i of the JSON array filled beside it. The two must be appended
    // together, because the comparison below matches them by index alone.
    std::vector<Row> numberRows;
    std::vector<Row> dateRows;
    for (const char* locale : kLocales) {
        for (const double value : values) {
            numberCases.append(QJsonObject{{"locale", locale}, {"value", value}});
            numberRows.push_back({locale, formatDecimal(value, locale), QString::number(value, 'g', 12)});
        }
        for (const QDateTime& date : dates) {
            // The milliseconds sent below fix the instant but lose the offset, so the zone travels
            // separately. Any date that is not UTC is sent as +05:30; a date with another offset
            // needs its own name here.
            const QString zone =
                date.timeSpec() == Qt::UTC ? QStringLiteral("UTC") : QStringLiteral("GMT+05:30");
            dateCases.append(
                QJsonObject{{"locale", locale}, {"ms", double(date.toMSecsSinceEpoch())}, {"zone", zone}});
            dateRows.push_back({locale, formatLongDateTime(date, locale), date.toString(Qt::ISODate)});
        }
    }
    const auto result = python->run(
        kReference, {}, QJsonDocument(QJsonObject{{"numbers", numberCases}, {"dates", dateCases}}).toJson());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject expected = QJsonDocument::fromJson(result.out).object();
    // With fewer answers than rows, the index lookups below would yield empty strings and bury the
    // real cause under many mismatches.
    ASSERT_EQ(expected["numbers"].toArray().size(), qsizetype(numberRows.size()));
    ASSERT_EQ(expected["dates"].toArray().size(), qsizetype(dateRows.size()));
    for (std::size_t i = 0; i < numberRows.size(); ++i) {
        SCOPED_TRACE((numberRows[i].locale + QStringLiteral(" ") + numberRows[i].what).toStdString());
        EXPECT_EQ(numberRows[i].text, expected["numbers"][qsizetype(i)].toString());
    }
    for (std::size_t i = 0; i < dateRows.size(); ++i) {
        SCOPED_TRACE((dateRows[i].locale + QStringLiteral(" ") + dateRows[i].what).toStdString());
        EXPECT_EQ(dateRows[i].text, expected["dates"][qsizetype(i)].toString());
    }
}

TEST(LocaleTexts, GiveTheDocumentedTexts) {
    const QDateTime date(QDate(2024, 3, 5), QTime(9, 7), Qt::UTC);
    struct Case {
        QString text;
        QString expected;
    } cases[] = {
        {formatDecimal(1234.56, "en"), "1,234.6"},
        {formatDecimal(12, "en"), "12"},
        {formatDecimal(1234.56, "zz-nowhere"), "1,234.6"},
        {formatLongDateTime(date, "en"), "5 March 2024 09:07"},
        {formatLongDateTime(date, "zz-nowhere"), "5 March 2024 09:07"},
        {formatLongDateTime(date, "fr"), "5 mars 2024 09:07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }
}

} // namespace QV_UNIT_ID
} // namespace
