/*
 * Pins the CBOR form of the markers and timestamps exchanged with the document store. Values are
 * encoded and compared byte for byte, date-times are taken to timestamps and back, and lookalike
 * values are refused. A timestamp is a one-entry map whose integer key 0 holds an array of seconds
 * and nanoseconds.
 */
#include "hosted/documents/field_value.h"
#include "hosted/documents/timestamp.h"

#include <QCborArray>
#include <QCborMap>
#include <gtest/gtest.h>

using quorvantis::framework::documents::FieldValue;
using quorvantis::framework::documents::Timestamp;

namespace {
namespace QV_UNIT_ID {

// The bytes the document-store plugin reads these values from.
TEST(DocumentValues, WriteMarkersAndTimestampsHaveTheChannelsBytes) {
    // In the first timestamp a1 opens a map of one pair, 00 is the key, 82 an array of two, and
    // each 1a announces a four-byte integer: 69409648 is 1765840456 and 0754d4c0 is 123000000. A
    // single 20 encodes -1.
    const struct {
        const char* name;
        QCborValue value;
        const char* cbor;
    } cases[] = {
        {"server time", FieldValue::serverTimestamp(), "a103f6"},
        {"integer increment", FieldValue::increment(qint64(2)), "a10402"},
        {"negative integer increment", FieldValue::increment(qint64(-1)), "a10420"},
        {"double increment", FieldValue::increment(0.5), "a104fb3fe0000000000000"},
        {"timestamp", Timestamp{1765840456, 123000000}.toValue(), "a100821a694096481a0754d4c0"},
        {"timestamp before the epoch", Timestamp{-1, 500000000}.toValue(), "a10082201a1dcd6500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toCbor().toHex().toStdString(), c.cbor);
    }
}

// Seconds round down and the nanoseconds are never negative, also before 1970: -500 ms becomes
// second -1 plus 500000000 ns, since -1000 + 500 = -500.
TEST(DocumentValues, TimestampsFromDateTimesKeepTheMillisecond) {
    const struct {
        const char* name;
        qint64 milliseconds;
        Timestamp expected;
    } cases[] = {
        {"epoch", 0, {0, 0}},
        {"after the epoch", 1765840456123, {1765840456, 123000000}},
        {"half a second before the epoch", -500, {-1, 500000000}},
        {"a whole second before the epoch", -1000, {-1, 0}},
        {"just before the epoch", -1, {-1, 999000000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Timestamp stamp =
            Timestamp::fromDateTime(QDateTime::fromMSecsSinceEpoch(c.milliseconds, Qt::UTC));
        EXPECT_EQ(stamp, c.expected);
        EXPECT_EQ(stamp.millisecondsSinceEpoch(), c.milliseconds);
        EXPECT_EQ(Timestamp::fromValue(stamp.toValue()), stamp);
    }
}

TEST(DocumentValues, OnlyTimestampValuesReadAsTimestamps) {
    // The text "0" and the integer 0 are different keys in CBOR, so this map is refused.
    QCborMap textKey;
    textKey.insert(QStringLiteral("0"), QCborArray{1, 2});
    QCborMap otherKey;
    otherKey.insert(qint64(1), QStringLiteral("users/u/notes/n"));
    // One more than the largest allowed value, 999999999.
    QCborMap nanosOutOfRange;
    nanosOutOfRange.insert(qint64(0), QCborArray{1, 1000000000});
    // 1.0 stays a double in CBOR, and seconds must be an integer.
    QCborMap doublePair;
    doublePair.insert(qint64(0), QCborArray{1.0, 2});
    const QCborValue notTimestamps[] = {QCborValue(1765840456),
                                        QCborValue(QStringLiteral("2026-12-15")),
                                        textKey,
                                        otherKey,
                                        nanosOutOfRange,
                                        doublePair,
                                        FieldValue::serverTimestamp()};
    for (const QCborValue& value : notTimestamps) {
        SCOPED_TRACE(value.toDiagnosticNotation().toStdString());
        EXPECT_FALSE(Timestamp::fromValue(value).has_value());
    }
}

} // namespace QV_UNIT_ID
} // namespace
