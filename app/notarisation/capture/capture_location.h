#pragma once

#include "notarisation/capture/gps_snapshot.h"
#include "platform/geolocator.h"

#include <QCoroTask>
#include <chrono>

namespace quorvantis::notarisation {

inline constexpr std::chrono::milliseconds kLocationTimeLimit{8000};

// The device's position now, from the location facility: fails with "LOCATION_SERVICES_DISABLED" when no
// location service is on (asking no permission), "LOCATION_PERMISSION_DENIED" or
// "LOCATION_PERMISSION_DENIED_FOREVER" when the permission is refused, else with the facility's own failure
// of the position request (its time-out within timeLimit included).
QCoro::Task<GpsSnapshot> captureLocation(framework::Geolocator& geolocator,
                                         std::chrono::milliseconds timeLimit = kLocationTimeLimit);

} // namespace quorvantis::notarisation
