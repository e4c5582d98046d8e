#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QDateTime>
#include <optional>

namespace quorvantis::workspaces {

// The read rules of workspace documents beyond texts and integers (vault::RecordFieldReader): an absent
// or null field takes the default, a value of the wrong kind fails with a type error naming the field.
class WorkspaceFieldReader {
public:
    // A timestamp, or an integer of milliseconds since the epoch (local time); absent: the epoch.
    static QDateTime date(const QCborMap& data, const char* key);
    // Only a timestamp counts; any other value, integers included, gives nothing.
    static std::optional<QDateTime> optionalDate(const QCborMap& data, const char* key);
    static bool boolean(const QCborMap& data, const char* key, bool fallback);
    // The epoch, in UTC.
    static QDateTime epoch();
};

// A date held as milliseconds: a timestamp's seconds * 1000 + nanoseconds / 1,000,000, an integer
// unchanged, anything else 0.
qint64 millisecondsOf(const QCborValue& value);

// The value a date is written as: a document store timestamp of the instant.
QCborValue timestampValueOf(const QDateTime& time);
QCborValue timestampValueOfMilliseconds(qint64 milliseconds);

} // namespace quorvantis::workspaces
