#pragma once

#include "quorvantis/channels/binary_messenger.h"

#include <QCoroTask>
#include <QtGlobal>
#include <chrono>

namespace quorvantis::framework {

// What the location permission allows.
enum class LocationPermission { denied, deniedForever, whileInUse, always, unableToDetermine };

// One fix of the location facility.
struct GeoPosition {
    double latitude = 0;
    double longitude = 0;
    // Metres; 0 when the fix has none.
    double altitude = 0;
    // Horizontal accuracy in metres; 0 when the fix gives none.
    double accuracy = 0;
    // The system reports a simulated position.
    bool isMocked = false;
    // Milliseconds since the Unix epoch.
    qint64 timestamp = 0;
};

// The device's position through the geolocator plugin. A plugin error, a time-out included, or an
// answer of the wrong kind is thrown as a PlatformException.
class Geolocator {
public:
    explicit Geolocator(channels::BinaryMessenger& messenger)
        : m_messenger(messenger) {}
    virtual ~Geolocator() = default;

    // A position source exists on this machine.
    virtual QCoro::Task<bool> isLocationServiceEnabled();
    virtual QCoro::Task<LocationPermission> checkPermission();
    virtual QCoro::Task<LocationPermission> requestPermission();
    // One fix with high accuracy and no distance filter, within timeLimit.
    virtual QCoro::Task<GeoPosition> getCurrentPosition(std::chrono::milliseconds timeLimit);

private:
    QCoro::Task<LocationPermission> permission(QString method);

    channels::BinaryMessenger& m_messenger;
};

} // namespace quorvantis::framework
