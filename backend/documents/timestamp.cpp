/*
 * Converts between RFC 3339 text and microseconds since 1970, using the chrono calendar for dates.
 * parse reads the fixed part by position, then an optional fraction and a required zone, and
 * checks the ranges before doing arithmetic. toRfc3339 goes the other way and always writes UTC,
 * so an offset given on input is not preserved. The helpers throw on the first mismatch, so parse
 * goes on only with text read so far that fits.
 */
#include "documents/timestamp.h"

#include "documents/rest_error.h"

#include <chrono>
#include <cstdio>

namespace quorvantis::backend {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMinSeconds = -62'135'596'800; // 0001-01-01T00:00:00Z
constexpr std::int64_t kMaxSeconds = 253'402'300'799; // 9999-12-31T23:59:59Z

[[noreturn]] void refuseTimestamp(std::string_view text) {
    throw RestError::invalidArgument("Invalid timestamp: \"" + std::string(text) + "\"");
}

// Reads exactly `count` decimal digits at `pos`.
int digits(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos + count > text.size()) {
        refuseTimestamp(text);
    }
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            refuseTimestamp(text);
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Tests the length first, so a short text is refused and not read past its end. A lower-case "t"
// passes where "T" is wanted.
void expect(std::string_view text, std::size_t pos, char wanted) {
    if (pos >= text.size() || (text[pos] != wanted && !(wanted == 'T' && text[pos] == 't'))) {
        refuseTimestamp(text);
    }
}

} // namespace

Timestamp Timestamp::parse(std::string_view text) {
    using namespace std::chrono;
    const int y = digits(text, 0, 4);
    expect(text, 4, '-');
    const int mo = digits(text, 5, 2);
    expect(text, 7, '-');
    const int d = digits(text, 8, 2);
    expect(text, 10, 'T');
    const int h = digits(text, 11, 2);
    expect(text, 13, ':');
    const int mi = digits(text, 14, 2);
    expect(text, 16, ':');
    const int s = digits(text, 17, 2);
    std::size_t pos = 19;
    std::int64_t micros = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        std::size_t count = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Digits after the sixth are counted but not added: ".1234567" gives 123456 with a
            // count of 7. The count still matters, as more than nine digits are refused.
            if (count < 6) {
                micros = micros * 10 + (text[pos] - '0');
            }
            ++count;
            ++pos;
        }
        if (count == 0 || count > 9) {
            refuseTimestamp(text);
        }
        // Scales a short fraction up to microseconds: ".5" leaves 5 with a count of 1, and five
        // more rounds make 500000.
        for (; count < 6; ++count) {
            micros *= 10;
        }
    }
    std::int64_t offsetSeconds = 0;
    if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos] == '+' ? 1 : -1;
        const int oh = digits(text, pos + 1, 2);
        expect(text, pos + 3, ':');
        const int om = digits(text, pos + 4, 2);
        if (oh > 23 || om > 59) {
            refuseTimestamp(text);
        }
        // Local time is ahead of UTC by a positive offset, so this is subtracted later:
        // 12:00:00+02:00 gives 7200 and becomes 10:00:00Z.
        offsetSeconds = sign * (oh * 3600 + om * 60);
        pos += 6;
    } else {
        refuseTimestamp(text);
    }
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Comparing `pos` with the size refuses trailing text. Year 0 needs its own test because
    // chrono accepts it, date.ok() refuses days such as 30 February, and a leap second written as
    // :60 is refused. This must precede sys_days, whose result is unspecified for an invalid date.
    if (pos != text.size() || y < 1 || !date.ok() || h > 23 || mi > 59 || s > 59) {
        refuseTimestamp(text);
    }
    const std::int64_t days = sys_days{date}.time_since_epoch().count();
    const std::int64_t seconds = days * 86400 + h * 3600 + mi * 60 + s - offsetSeconds;
    Timestamp result{seconds * kMicrosPerSecond + micros};
    // An offset may push a time just outside years 1 to 9999.
    if (result.microseconds < kMinSeconds * kMicrosPerSecond ||
        result.microseconds >= (kMaxSeconds + 1) * kMicrosPerSecond) {
        refuseTimestamp(text);
    }
    return result;
}

std::string Timestamp::toRfc3339() const {
    using namespace std::chrono;
    std::int64_t seconds = microseconds / kMicrosPerSecond;
    std::int64_t micros = microseconds % kMicrosPerSecond;
    // C++ division rounds toward zero, so times before 1970 leave negative remainders, which are
    // moved up here and again for the day. For -1 microsecond this gives 999999 micros and second
    // -1, then second 86399 of day -1: 1969-12-31T23:59:59.999999Z.
    if (micros < 0) {
        micros += kMicrosPerSecond;
        --seconds;
    }
    std::int64_t days = seconds / 86400;
    std::int64_t secondOfDay = seconds % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    const year_month_day date{sys_days{std::chrono::days{days}}};
    char buffer[40];
    // Zero padding gives a fixed 27 characters for years 1 to 9999, which is what lets the texts
    // sort as times and fit the buffer.
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%06dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60), static_cast<int>(micros));
    return buffer;
}

} // namespace quorvantis::backend
