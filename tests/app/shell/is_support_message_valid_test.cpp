/*
 * Runs a table of texts through isSupportMessageValid for the bug and feedback kinds. The rows
 * place the limits at 10 to 4000 characters for a bug and 0 to 4000 for feedback, counted once the
 * white space at both ends is gone.
 */
#include "shell/support/is_support_message_valid.h"

#include <gtest/gtest.h>

using quorvantis::shell::isSupportMessageValid;
using quorvantis::shell::SupportReportKind;

namespace {
namespace QV_UNIT_ID {

TEST(IsSupportMessageValid, CountsTrimmedCharactersAgainstTheKindsBounds) {
    // Tells a count of characters from QString::size(): eight digits plus this one have size 10
    // but are 9 characters, so the bug is refused, while 4000 of them have size 8000 and still
    // pass.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x90\x9B"); // one character, two UTF-16 units
    // Rows sit in pairs on both sides of a limit, 9 against 10 and 4000 against 4001, so a limit
    // moved by one fails a row.
    const struct Case {
        const char* name;
        QString text;
        SupportReportKind kind;
        bool valid;
    } cases[] = {
        {"bug of 9 characters", QStringLiteral("123456789"), SupportReportKind::bug, false},
        {"bug of 10 characters", QStringLiteral("1234567890"), SupportReportKind::bug, true},
        {"bug of 9 characters padded to 13", QStringLiteral("  123456789\n\t"), SupportReportKind::bug,
         false},
        {"bug of 10 characters padded", QStringLiteral("\n 12345 7890  "), SupportReportKind::bug, true},
        {"bug of 9 characters, one outside the basic plane", QStringLiteral("12345678") + emoji,
         SupportReportKind::bug, false},
        {"bug of 10 characters, one outside the basic plane", QStringLiteral("123456789") + emoji,
         SupportReportKind::bug, true},
        {"empty feedback", QString(), SupportReportKind::feedback, true},
        {"feedback of white space", QStringLiteral("   \n "), SupportReportKind::feedback, true},
        {"feedback of 4000", QString(4000, QLatin1Char('a')), SupportReportKind::feedback, true},
        {"feedback of 4001", QString(4001, QLatin1Char('a')), SupportReportKind::feedback, false},
        {"feedback of 4000 padded",
         QStringLiteral("  ") + QString(4000, QLatin1Char('a')) + QStringLiteral(" "),
         SupportReportKind::feedback, true},
        {"bug of 4000", QString(4000, QLatin1Char('b')), SupportReportKind::bug, true},
        {"bug of 4001", QString(4001, QLatin1Char('b')), SupportReportKind::bug, false},
        {"bug of 4000 characters outside the basic plane", emoji.repeated(4000), SupportReportKind::bug,
         true},
        {"bug of 4001 characters outside the basic plane", emoji.repeated(4001), SupportReportKind::bug,
         false},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ lets the loop go on after a failure, so the row's name is what tells several
        // failures apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSupportMessageValid(c.text, c.kind), c.valid);
    }
}

} // namespace QV_UNIT_ID
} // namespace
