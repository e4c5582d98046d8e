#pragma once

#include <QCborValue>
#include <QDateTime>
#include <optional>

namespace quorvantis::framework::documents {

// A document store timestamp: seconds since the Unix epoch and nanoseconds, as a field value
// {0: [seconds, nanoseconds]} (document keys are texts, so the integer key cannot be a map's).
struct Timestamp {
    qint64 seconds = 0;
    qint64 nanoseconds = 0; // 0 to 999,999,999

    static Timestamp fromDateTime(const QDateTime& time);
    static Timestamp now() { return fromDateTime(QDateTime::currentDateTimeUtc()); }
    // Nothing when the value is not a timestamp.
    static std::optional<Timestamp> fromValue(const QCborValue& value);

    QCborValue toValue() const;
    QDateTime toDateTime() const; // to the millisecond
    qint64 millisecondsSinceEpoch() const { return seconds * 1000 + nanoseconds / 1'000'000; }
    bool operator==(const Timestamp&) const = default;
};

} // namespace quorvantis::framework::documents
