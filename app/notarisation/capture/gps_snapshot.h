#pragma once

#include <chrono>
#include <nlohmann/json.hpp>

namespace quorvantis::notarisation {

// A position at capture time.
struct GpsSnapshot {
    // Degrees.
    double latitude = 0;
    double longitude = 0;
    // Metres.
    double altitude = 0;
    double accuracy = 0;
    // The system reports a simulated position.
    bool isMocked = false;

    // "latitude", "longitude", "altitude", "accuracy", "isMocked" and "timestamp", in this order; the
    // timestamp is the local time of now (not of the fix) in ISO 8601 without a zone, with milliseconds
    // and three more digits of microseconds when these are not zero.
    nlohmann::ordered_json
    toMap(std::chrono::system_clock::time_point now = std::chrono::system_clock::now()) const;

    bool operator==(const GpsSnapshot&) const = default;
};

} // namespace quorvantis::notarisation
