#pragma once

#include <QString>
#include <QVariantMap>

namespace quorvantis::runner {

// Which position source the geolocator plugin asks: the system's default (GeoClue on a desktop) when no
// name is given, else the Qt Positioning plugin of that name with its parameters (for example "nmea" with
// "nmea.source" naming a recorded file).
struct GeolocatorPluginConfig {
    QString sourceName;
    QVariantMap parameters;
};

} // namespace quorvantis::runner
