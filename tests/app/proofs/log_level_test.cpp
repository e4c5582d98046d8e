/*
 * Pins down the one-line text form of a log entry: level name, the unit separator 0x1F, then the
 * message. The first test fixes what joinLogLine writes for four levels. The second feeds joined
 * and handwritten lines to readLogLine and compares level and message, so a change to the format
 * has to hold in both directions.
 */
#include "log_level.h"

#include <gtest/gtest.h>

using quorvantis::proofs::joinLogLine;
using quorvantis::proofs::LogLevel;
using quorvantis::proofs::readLogLine;

namespace {
namespace QV_UNIT_ID {

TEST(LogLine, IsTheLevelNameTheUnitSeparatorAndTheMessage) {
    // The literal is cut after \x1F because a hex escape takes in each hex digit that follows, and
    // the D of the message would be one.
    EXPECT_EQ(joinLogLine(LogLevel::info, QStringLiteral("Début")), QStringLiteral("info\x1F"
                                                                                   "Début"));
    EXPECT_EQ(joinLogLine(LogLevel::step, QString()), QStringLiteral("step\x1F"));
    EXPECT_EQ(joinLogLine(LogLevel::success, QStringLiteral("ok")), QStringLiteral("success\x1Fok"));
    EXPECT_EQ(joinLogLine(LogLevel::error, QStringLiteral("x")), QStringLiteral("error\x1Fx"));
}

TEST(LogLine, ReadsBackWhatWasJoinedAndAnythingElseAsInfo) {
    struct Case {
        QString line;
        LogLevel level;
        QString message;
    };
    // Reading cuts at the first separator, so later ones stay in the message. An unknown, wrongly
    // cased or empty level name becomes info and is dropped, while a line without separator is
    // kept whole.
    const Case cases[] = {
        {joinLogLine(LogLevel::error, QStringLiteral("a\x1F"
                                                     "b\x1F")),
         LogLevel::error,
         QStringLiteral("a\x1F"
                        "b\x1F")},
        {joinLogLine(LogLevel::step, QString()), LogLevel::step, QString()},
        {joinLogLine(LogLevel::success, QStringLiteral("Terminé")), LogLevel::success,
         QStringLiteral("Terminé")},
        {QStringLiteral("warning\x1F"
                        "disque plein"),
         LogLevel::info, QStringLiteral("disque plein")},
        {QStringLiteral("ERROR\x1F"
                        "casse"),
         LogLevel::info, QStringLiteral("casse")},
        {QStringLiteral("\x1Fvide"), LogLevel::info, QStringLiteral("vide")},
        {QStringLiteral("error: sans séparateur"), LogLevel::info, QStringLiteral("error: sans séparateur")},
        {QString(), LogLevel::info, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const auto read = readLogLine(c.line);
        EXPECT_EQ(read.level, c.level);
        EXPECT_EQ(read.message, c.message);
    }
}

} // namespace QV_UNIT_ID
} // namespace
