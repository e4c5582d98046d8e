#pragma once

#include <QString>
#include <optional>

namespace quorvantis::runner::firebase {

// A point in time as the REST interfaces write it: RFC 3339 with up to nine fraction digits.
struct RestTimestamp {
    qint64 seconds = 0; // since the Unix epoch
    qint64 nanos = 0;   // 0 to 999,999,999

    // "2026-12-15T23:14:16.5Z" or with an offset "+01:00"; nothing when malformed or outside the years
    // 1 to 9999.
    static std::optional<RestTimestamp> parse(const QString& text);
    // UTC with "Z", the fraction in groups of three digits, none when whole.
    QString format() const;
    bool operator==(const RestTimestamp&) const = default;
};

} // namespace quorvantis::runner::firebase
