/*
 * Converts between RFC 3339 text and seconds plus nanoseconds since the Unix epoch, with Julian
 * day numbers doing the calendar work. parse removes the offset, so texts that name the same
 * instant in different zones give equal values, and format writes them all in UTC.
 */
#include "rest_timestamp.h"

#include <QDate>
#include <QRegularExpression>

namespace quorvantis::runner::firebase {

namespace {

constexpr qint64 kSecondsPerDay = 86400;
constexpr qint64 kMinSeconds = -62135596800; // 0001-01-01T00:00:00Z
constexpr qint64 kMaxSeconds = 253402300799; // 9999-12-31T23:59:59Z

qint64 epochJulianDay() {
    return QDate(1970, 1, 1).toJulianDay();
}

} // namespace

std::optional<RestTimestamp> RestTimestamp::parse(const QString& text) {
    // Group 7 is the fraction, 8 the "Z", and 9 to 11 the sign, hours and minutes of an offset.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?(?:(Z)|([+-])(\d{2}):(\d{2}))$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const auto number = [&](int group) {
        return match.captured(group).toLongLong();
    };
    const QDate date(int(number(1)), int(number(2)), int(number(3)));
    // The pattern checks only digit counts; this refuses February 30, hour 24 and also a leap
    // second written as 60.
    if (!date.isValid() || number(4) > 23 || number(5) > 59 || number(6) > 59) {
        return std::nullopt;
    }
    qint64 offset = 0;
    if (match.captured(8).isEmpty()) {
        if (number(10) > 23 || number(11) > 59) {
            return std::nullopt;
        }
        offset = (number(10) * 3600 + number(11) * 60) * (match.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    RestTimestamp stamp;
    // "1970-01-01T01:00:00+01:00" is day 0 plus 3600 minus an offset of 3600, so 0.
    stamp.seconds = (date.toJulianDay() - epochJulianDay()) * kSecondsPerDay + number(4) * 3600 +
                    number(5) * 60 + number(6) - offset;
    // Padded on the right because the digits are a fraction: "5" becomes "500000000", and a
    // missing fraction becomes zeros.
    stamp.nanos = match.captured(7).leftJustified(9, QLatin1Char('0')).toLongLong();
    // Checked after the offset is applied: "0001-01-01T00:00:00+01:00" has a valid date but lies
    // an hour before the minimum.
    if (stamp.seconds < kMinSeconds || stamp.seconds > kMaxSeconds) {
        return std::nullopt;
    }
    return stamp;
}

QString RestTimestamp::format() const {
    // Rounds down, not towards zero: -1 second gives day -1 and 86399 seconds into it,
    // 1969-12-31T23:59:59, where plain division would give day 0 and a negative time.
    const qint64 days =
        seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
    const qint64 inDay = seconds - days * kSecondsPerDay;
    const QDate date = QDate::fromJulianDay(epochJulianDay() + days);
    QString text = QStringLiteral("%1-%2-%3T%4:%5:%6")
                       .arg(date.year(), 4, 10, QLatin1Char('0'))
                       .arg(date.month(), 2, 10, QLatin1Char('0'))
                       .arg(date.day(), 2, 10, QLatin1Char('0'))
                       .arg(inDay / 3600, 2, 10, QLatin1Char('0'))
                       .arg(inDay / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(inDay % 60, 2, 10, QLatin1Char('0'));
    if (nanos != 0) {
        QString fraction = QStringLiteral("%1").arg(nanos, 9, 10, QLatin1Char('0'));
        // 500000000 shortens to "500", while 1500 stays "000001500". As nanos is not zero, some
        // digits remain.
        while (fraction.endsWith(QLatin1String("000"))) {
            fraction.chop(3);
        }
        text += QLatin1Char('.') + fraction;
    }
    return text + QLatin1Char('Z');
}

} // namespace quorvantis::runner::firebase
