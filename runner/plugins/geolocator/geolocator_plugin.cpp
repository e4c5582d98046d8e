/*
 * Serves the device's position over a method channel with Qt Positioning. Calls are dispatched by
 * method name, and a position request gets a source of its own, created from the configuration and
 * parented to m_requests. The first fix or error from that source answers the request through the
 * captured responder and then schedules the source for deletion. Requests under way therefore
 * share no source, and destroying the plugin destroys the sources still waiting, which leaves
 * their callbacks with nothing to fire them.
 */
#include "geolocator/geolocator_plugin.h"

#include <QCborMap>
#include <QGeoPositionInfo>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace quorvantis::runner {

namespace {

// The channel's error code and message for a failure of the source.
std::pair<QString, QString> errorOf(QGeoPositionInfoSource::Error error) {
    // UnknownSourceError, and even NoError, leave the switch and are reported as "source_closed",
    // so the channel gets a code for whatever the source signals.
    switch (error) {
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return {QStringLiteral("timeout"), QStringLiteral("No position arrived within the time limit.")};
    case QGeoPositionInfoSource::AccessError:
        return {QStringLiteral("access_denied"), QStringLiteral("The position source refused access.")};
    case QGeoPositionInfoSource::ClosedError:
    case QGeoPositionInfoSource::UnknownSourceError:
    case QGeoPositionInfoSource::NoError:
        break;
    }
    return {QStringLiteral("source_closed"), QStringLiteral("The position source stopped.")};
}

// A value the fix does not carry is 0, as a phone's facility reports it.
double attributeOf(const QGeoPositionInfo& info, QGeoPositionInfo::Attribute attribute) {
    // The presence test is needed because attribute() yields NaN for an attribute that was not
    // set. An accuracy of 0 can therefore mean "unknown" and not "exact".
    return info.hasAttribute(attribute) ? info.attribute(attribute) : 0.0;
}

QCborMap positionMap(const QGeoPositionInfo& info) {
    const QGeoCoordinate coordinate = info.coordinate();
    // A two-dimensional fix has latitude and longitude but a NaN altitude. It is sent as 0, which
    // the receiver cannot tell from a measured altitude of 0.
    const double altitude = std::isnan(coordinate.altitude()) ? 0.0 : coordinate.altitude();
    QCborMap map;
    map.insert(QStringLiteral("latitude"), coordinate.latitude());
    map.insert(QStringLiteral("longitude"), coordinate.longitude());
    map.insert(QStringLiteral("altitude"), altitude);
    map.insert(QStringLiteral("accuracy"), attributeOf(info, QGeoPositionInfo::HorizontalAccuracy));
    map.insert(QStringLiteral("isMocked"), false);
    // Counted from the Unix epoch in UTC: a fix taken 1.5 seconds after it gives 1500.
    map.insert(QStringLiteral("timestamp"), info.timestamp().toMSecsSinceEpoch());
    return map;
}

} // namespace

void GeolocatorPlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new GeolocatorPlugin(QvPluginRegistrarGetMessenger(registrar), GeolocatorPluginConfig{});
    // The registrar takes the plugin as an untyped pointer, so the deleter passed along must cast
    // back to the very type created above.
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* instance) { delete static_cast<GeolocatorPlugin*>(instance); });
}

GeolocatorPlugin::GeolocatorPlugin(QvMessengerRef messenger, GeolocatorPluginConfig config)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, QStringLiteral("quorvantis/geolocator"))
    , m_config(std::move(config)) {
    // The handler captures this. The channel is a member, and it is built after the messenger it
    // refers to, so the declaration order of the two must stay.
    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            handle(call, responder);
        });
}

QGeoPositionInfoSource* GeolocatorPlugin::createSource() const {
    if (m_config.sourceName.isEmpty()) {
        return QGeoPositionInfoSource::createDefaultSource(nullptr);
    }
    return QGeoPositionInfoSource::createSource(m_config.sourceName, m_config.parameters, nullptr);
}

void GeolocatorPlugin::handle(const channels::MethodCall& call, const channels::MethodResponder& responder) {
    if (call.method == QLatin1String("isLocationServiceEnabled")) {
        // The source is created only to see whether one exists. No update is requested from it,
        // and it is destroyed when this branch ends.
        const std::unique_ptr<QGeoPositionInfoSource> source(createSource());
        responder.success(source != nullptr);
    } else if (call.method == QLatin1String("checkPermission") ||
               call.method == QLatin1String("requestPermission")) {
        responder.success(QStringLiteral("whileInUse"));
    } else if (call.method == QLatin1String("getCurrentPosition")) {
        // Arguments that are not a map become an empty one, so such a call still runs, with no
        // accuracy preference and a time limit of 0.
        getCurrentPosition(call.arguments.toMap(), responder);
    } else {
        responder.notImplemented();
    }
}

void GeolocatorPlugin::getCurrentPosition(const QCborMap& arguments,
                                          const channels::MethodResponder& responder) {
    QGeoPositionInfoSource* source = createSource();
    if (source == nullptr) {
        responder.error(QStringLiteral("no_source"), QStringLiteral("No position source is available."));
        return;
    }
    // From here the source has an owner, so the early return above is the only path that needs no
    // cleanup.
    source->setParent(&m_requests);
    // Only the exact text "high" asks for satellite methods. Any other value, or none, leaves the
    // source's own preference in place.
    if (arguments.value(QStringLiteral("accuracy")).toString() == QLatin1String("high")) {
        source->setPreferredPositioningMethods(QGeoPositionInfoSource::SatellitePositioningMethods);
    }
    // One answer per request: the first fix or the first error, then the source goes.
    auto answered = std::make_shared<bool>(false);
    // The flag is shared by both connections below, so an error that follows a fix finds it set
    // and is dropped. deleteLater() is required because this runs inside a signal of the source,
    // which must not be destroyed before that signal returns.
    const auto answerOnce = [source, answered](const std::function<void()>& answer) {
        if (!*answered) {
            *answered = true;
            answer();
            source->deleteLater();
        }
    };
    QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, source,
                     [answerOnce, responder](const QGeoPositionInfo& info) {
                         answerOnce([&] { responder.success(positionMap(info)); });
                     });
    QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, source,
                     [answerOnce, responder](QGeoPositionInfoSource::Error error) {
                         answerOnce([&] {
                             const auto [code, message] = errorOf(error);
                             responder.error(code, message);
                         });
                     });
    // Requested last, so that an error raised during the call already finds its handler connected.
    // A missing limit reads as 0, for which Qt uses the source's default timeout; 5000 allows five
    // seconds.
    source->requestUpdate(int(arguments.value(QStringLiteral("timeLimitMs")).toInteger()));
}

} // namespace quorvantis::runner
