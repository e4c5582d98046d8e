/*
 * Holds the shared rules for reading dates and booleans from workspace documents and for writing
 * dates back. Stored timestamps go through one saturating conversion to milliseconds, whichever
 * reader meets them. The readers differ in strictness: some throw on a wrong kind, others fall
 * back without a word, so choosing one decides whether a malformed field fails the document.
 */
#include "workspaces/models/workspace_field_reader.h"

#include "errors/type_error.h"
#include "hosted/documents/timestamp.h"

#include <limits>

namespace quorvantis::workspaces {

using framework::documents::Timestamp;

namespace {

// Marked noreturn so that date can end on this call without a return value.
[[noreturn]] void wrongKind(const char* key, const char* expected) {
    throw framework::TypeError(QStringLiteral("Champ « %1 » : %2 attendu.")
                                   .arg(QString::fromLatin1(key), QString::fromUtf8(expected)));
}

// Milliseconds of a stored timestamp, saturated: a foreign document may hold any seconds at all.
qint64 millisecondsOfStamp(const Timestamp& stamp) {
    qint64 milliseconds = 0;
    // Two seconds and 500,000,000 nanoseconds give 2000 + 500 = 2500; minus one second with the
    // same nanoseconds gives -1000 + 500 = -500. Nanoseconds below a full millisecond are dropped.
    if (__builtin_mul_overflow(stamp.seconds, qint64(1000), &milliseconds) ||
        __builtin_add_overflow(milliseconds, stamp.nanoseconds / 1'000'000, &milliseconds)) {
        // On overflow the sign of the seconds selects the end of the range, so a far past date
        // stays in the past.
        return stamp.seconds < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    return milliseconds;
}

} // namespace

QDateTime WorkspaceFieldReader::epoch() {
    return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
}

QDateTime WorkspaceFieldReader::date(const QCborMap& data, const char* key) {
    const QCborValue value = data.value(QLatin1String(key));
    // QCborMap gives an undefined value for a missing key, which is told apart here from an
    // explicit null but treated alike.
    if (value.isUndefined() || value.isNull()) {
        return epoch();
    }
    if (const std::optional<Timestamp> stamp = Timestamp::fromValue(value)) {
        return QDateTime::fromMSecsSinceEpoch(millisecondsOfStamp(*stamp), Qt::UTC);
    }
    // The integer names the same instant as an equal timestamp would; only the time zone attached
    // to the result differs.
    if (value.isInteger()) {
        return QDateTime::fromMSecsSinceEpoch(value.toInteger(), Qt::LocalTime);
    }
    wrongKind(key, "date");
}

std::optional<QDateTime> WorkspaceFieldReader::optionalDate(const QCborMap& data, const char* key) {
    const std::optional<Timestamp> stamp = Timestamp::fromValue(data.value(QLatin1String(key)));
    // Missing, null and wrong kinds all end here, so a malformed optional date does not throw as
    // it would in date.
    if (!stamp) {
        return std::nullopt;
    }
    return QDateTime::fromMSecsSinceEpoch(millisecondsOfStamp(*stamp), Qt::UTC);
}

bool WorkspaceFieldReader::boolean(const QCborMap& data, const char* key, bool fallback) {
    const QCborValue value = data.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        return fallback;
    }
    // No conversion from numbers: a stored 0 or 1 throws rather than reading as false or true.
    if (!value.isBool()) {
        wrongKind(key, "booléen");
    }
    return value.toBool();
}

qint64 millisecondsOf(const QCborValue& value) {
    if (const std::optional<Timestamp> stamp = Timestamp::fromValue(value)) {
        return millisecondsOfStamp(*stamp);
    }
    return value.isInteger() ? value.toInteger() : 0;
}

QCborValue timestampValueOf(const QDateTime& time) {
    return Timestamp::fromDateTime(time).toValue();
}

QCborValue timestampValueOfMilliseconds(qint64 milliseconds) {
    return timestampValueOf(QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC));
}

} // namespace quorvantis::workspaces
