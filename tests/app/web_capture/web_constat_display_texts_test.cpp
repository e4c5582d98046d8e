/*
 * Compares the texts shown for captures with exact expected strings: the countdown of a draft,
 * long values cut for display, and the message taken from an exception. The inputs sit on both
 * sides of a limit, so a change in rounding, cut length or prefix removal gives a different
 * string.
 */
#include "errors/app_exception.h"
#include "web_capture/hub/web_constat_display_texts.h"

#include <QString>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace quorvantis::web_capture;
using namespace std::chrono_literals;

namespace {
namespace QV_UNIT_ID {

TEST(WebConstatDisplayTexts, CountdownReadsWholeHoursAndMinutesWithoutLeadingZeros) {
    struct Case {
        const char* name;
        std::chrono::milliseconds remaining;
        const char* text;
    };
    // Minutes are cut down, not rounded: 59min 59s 999ms still reads "59min", and the hour part
    // appears from exactly 1h. A negative remainder is held at "0min".
    const Case cases[] = {
        {"a fresh draft", 48h, "48h 0min"},
        {"47 hours 5 minutes", 47h + 5min + 59s, "47h 5min"},
        {"exactly one hour", 1h, "1h 0min"},
        {"just under an hour", 59min + 59s + 999ms, "59min"},
        {"twelve minutes", 12min + 30s, "12min"},
        {"thirty seconds", 30s, "0min"},
        {"nothing left", 0ms, "0min"},
        {"past its end", -5h, "0min"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draftCountdownText(c.remaining), QString::fromUtf8(c.text));
    }
}

TEST(WebConstatDisplayTexts, ValuesLongerThanEightyUnitsAreCutWithOneEllipsis) {
    const QString hash(64, QLatin1Char('a'));
    EXPECT_EQ(shortenedValue(hash), hash);
    const QString eighty = QString(79, QLatin1Char('b')) + QLatin1Char('c');
    EXPECT_EQ(shortenedValue(eighty), eighty);
    // 81 units, one over the limit: the first 80 stay and the ellipsis replaces the last.
    const QString eightyOne = eighty + QLatin1Char('d');
    EXPECT_EQ(shortenedValue(eightyOne), eighty + QChar(0x2026));
    // Counted in UTF-16 units: a character outside the basic plane takes two.
    const QString astral = QString(79, QLatin1Char('e')) + QString::fromUtf8("\xF0\x9F\x94\x91");
    EXPECT_EQ(shortenedValue(astral).size(), 81);
    EXPECT_EQ(shortenedValue(QString()), QString());
}

TEST(WebConstatDisplayTexts, ErrorTextDropsEveryExceptionPrefix) {
    EXPECT_EQ(
        detailErrorText(quorvantis::framework::AppException(QStringLiteral("Txid non reçu du backend."))),
        QStringLiteral("Txid non reçu du backend."));
    // A prefix repeated by nested rethrowing is removed each time it occurs, not just once.
    EXPECT_EQ(detailErrorText(std::runtime_error("Exception: Exception: relayed")),
              QStringLiteral("relayed"));
    EXPECT_EQ(detailErrorText(std::runtime_error("timeout")), QStringLiteral("timeout"));
}

} // namespace QV_UNIT_ID
} // namespace
