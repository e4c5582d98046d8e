/*
 * Takes one position, but only after the location service and the permission have been checked in
 * that order. Each refusal throws an AppException with its own code, so the caller can tell them
 * apart.
 */
#include "notarisation/capture/capture_location.h"

#include "errors/app_exception.h"

namespace quorvantis::notarisation {

using framework::LocationPermission;

QCoro::Task<GpsSnapshot> captureLocation(framework::Geolocator& geolocator,
                                         std::chrono::milliseconds timeLimit) {
    if (!co_await geolocator.isLocationServiceEnabled()) {
        throw framework::AppException(QStringLiteral("LOCATION_SERVICES_DISABLED"));
    }
    const LocationPermission permission = co_await geolocator.checkPermission();
    if (permission == LocationPermission::deniedForever) {
        throw framework::AppException(QStringLiteral("LOCATION_PERMISSION_DENIED_FOREVER"));
    }
    // Only a plain denial leads to a question; with any other remaining answer the user is not
    // asked.
    if (permission == LocationPermission::denied) {
        const LocationPermission answer = co_await geolocator.requestPermission();
        if (answer == LocationPermission::denied) {
            throw framework::AppException(QStringLiteral("LOCATION_PERMISSION_DENIED"));
        }
        if (answer == LocationPermission::deniedForever) {
            throw framework::AppException(QStringLiteral("LOCATION_PERMISSION_DENIED_FOREVER"));
        }
    }
    // The time limit covers only this call, not the time the user takes to answer.
    const framework::GeoPosition position = co_await geolocator.getCurrentPosition(timeLimit);
    co_return GpsSnapshot{position.latitude, position.longitude, position.altitude, position.accuracy,
                          position.isMocked};
}

} // namespace quorvantis::notarisation
