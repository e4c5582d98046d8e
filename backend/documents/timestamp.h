#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvantis::backend {

// A point in time with the store's precision (microseconds), between years 1 and 9999.
struct Timestamp {
    std::int64_t microseconds = 0; // since 1970-01-01T00:00:00Z

    // RFC 3339 with "Z" or an offset and 0 to 9 fraction digits; digits past the microsecond are dropped.
    // Throws RestError (INVALID_ARGUMENT) on anything else.
    static Timestamp parse(std::string_view text);
    // "2026-01-02T03:04:05.000006Z": always UTC and six fraction digits, so texts sort as times do.
    std::string toRfc3339() const;

    auto operator<=>(const Timestamp&) const = default;
};

} // namespace quorvantis::backend
