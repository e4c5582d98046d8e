/*
 * Asks the geolocator plugin for the service state, the permission and a position, and converts
 * the answers to typed values. Both permission calls go through permission(), which maps the
 * plugin's names to the enum. Whatever does not fit the expected shape ends in
 * badGeolocatorReply(), so no half-filled position reaches a caller.
 */
#include "platform/geolocator.h"

#include "platform/channel_call.h"
#include "platform/platform_exception.h"

#include <QCborMap>

namespace quorvantis::framework {

namespace {

const QString kGeolocatorChannel = QStringLiteral("quorvantis/geolocator");

// Being noreturn, it can end a function that owes a value, as permission() does.
[[noreturn]] void badGeolocatorReply(const QString& method) {
    throw PlatformException(
        QStringLiteral("bad_reply"),
        QStringLiteral("The geolocator answered %1 with a value of the wrong kind.").arg(method));
}

// Whole numbers are accepted too, so an altitude sent as the integer 12 reads as 12.0. A missing
// key gives an undefined value, which is neither kind and throws.
double number(const QCborMap& map, const char* key, const QString& method) {
    const QCborValue value = map.value(QLatin1String(key));
    if (!value.isDouble() && !value.isInteger()) {
        badGeolocatorReply(method);
    }
    return value.toDouble();
}

// The time limit is only passed on for the plugin to keep; nothing here runs a timer. Ten seconds
// are sent as 10000.
QCborMap positionArguments(std::chrono::milliseconds timeLimit) {
    QCborMap arguments;
    arguments.insert(QStringLiteral("accuracy"), QStringLiteral("high"));
    arguments.insert(QStringLiteral("distanceFilter"), 0);
    arguments.insert(QStringLiteral("timeLimitMs"), qint64(timeLimit.count()));
    return arguments;
}

} // namespace

QCoro::Task<bool> Geolocator::isLocationServiceEnabled() {
    co_return co_await callMethodBool(channels::MethodChannel(m_messenger, kGeolocatorChannel),
                                      QStringLiteral("isLocationServiceEnabled"));
}

QCoro::Task<LocationPermission> Geolocator::checkPermission() {
    co_return co_await permission(QStringLiteral("checkPermission"));
}

QCoro::Task<LocationPermission> Geolocator::requestPermission() {
    co_return co_await permission(QStringLiteral("requestPermission"));
}

QCoro::Task<LocationPermission> Geolocator::permission(QString method) {
    const QCborValue value =
        co_await callMethodValue(channels::MethodChannel(m_messenger, kGeolocatorChannel), method);
    // A value that is not a text gives an empty name, which matches none of the cases and ends as
    // a bad reply. The comparison is case-sensitive.
    const QString name = value.toString();
    if (name == QLatin1String("denied")) {
        co_return LocationPermission::denied;
    }
    if (name == QLatin1String("deniedForever")) {
        co_return LocationPermission::deniedForever;
    }
    if (name == QLatin1String("whileInUse")) {
        co_return LocationPermission::whileInUse;
    }
    if (name == QLatin1String("always")) {
        co_return LocationPermission::always;
    }
    if (name == QLatin1String("unableToDetermine")) {
        co_return LocationPermission::unableToDetermine;
    }
    badGeolocatorReply(method);
}

QCoro::Task<GeoPosition> Geolocator::getCurrentPosition(std::chrono::milliseconds timeLimit) {
    const QString method = QStringLiteral("getCurrentPosition");
    const QCborMap arguments = positionArguments(timeLimit);
    const QCborValue value =
        co_await callMethodValue(channels::MethodChannel(m_messenger, kGeolocatorChannel), method, arguments);
    if (!value.isMap()) {
        badGeolocatorReply(method);
    }
    const QCborMap map = value.toMap();
    const QCborValue mocked = map.value(QStringLiteral("isMocked"));
    const QCborValue timestamp = map.value(QStringLiteral("timestamp"));
    // Both are required: a missing isMocked must not pass as false, nor a missing timestamp as 0.
    if (!mocked.isBool() || !timestamp.isInteger()) {
        badGeolocatorReply(method);
    }
    // Filled by position, so the order must follow the fields of GeoPosition; the four
    // neighbouring doubles would swap without a compile error.
    co_return GeoPosition{number(map, "latitude", method),
                          number(map, "longitude", method),
                          number(map, "altitude", method),
                          number(map, "accuracy", method),
                          mocked.toBool(),
                          timestamp.toInteger()};
}

} // namespace quorvantis::framework
