#pragma once

#include "geolocator/geolocator_plugin_config.h"
#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"

#include <QGeoPositionInfoSource>

namespace quorvantis::runner {

// The device's position through Qt Positioning, on the channel "quorvantis/geolocator":
// "isLocationServiceEnabled" (a position source exists), "checkPermission" and "requestPermission"
// ("whileInUse": Qt 6.4 has no permission model, so the application may always ask), and
// "getCurrentPosition" with {"accuracy", "distanceFilter", "timeLimitMs"}, which answers {"latitude",
// "longitude", "altitude", "accuracy", "isMocked", "timestamp"} or the error "timeout",
// "access_denied", "source_closed" or "no_source". Qt reports no simulated positions: "isMocked" is false.
class GeolocatorPlugin {
public:
    static void registerWith(QvPluginRegistrarRef registrar);

    GeolocatorPlugin(QvMessengerRef messenger, GeolocatorPluginConfig config);

private:
    void handle(const channels::MethodCall& call, const channels::MethodResponder& responder);
    // A new source as the configuration names it, owned by the caller; null when there is none.
    QGeoPositionInfoSource* createSource() const;
    void getCurrentPosition(const QCborMap& arguments, const channels::MethodResponder& responder);

    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
    GeolocatorPluginConfig m_config;
    // Parent of the sources of requests under way, so they go with the plugin.
    QObject m_requests;
};

} // namespace quorvantis::runner
