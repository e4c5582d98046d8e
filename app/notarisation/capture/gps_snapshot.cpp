/*
 * Turns a position into an ordered JSON object stamped with the caller's instant as local time.
 * toMap copies the fields and leaves the time text to localTimestamp, which adds the microseconds
 * itself because QDateTime holds nothing finer than milliseconds.
 */
#include "notarisation/capture/gps_snapshot.h"

#include <QDateTime>
#include <QString>

namespace quorvantis::notarisation {

namespace {

std::string localTimestamp(std::chrono::system_clock::time_point now) {
    const qint64 micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    // Floor division, so an instant before 1970 still reads forward from its millisecond.
    const qint64 millis = micros >= 0 ? micros / 1000 : (micros - 999) / 1000;
    // In the range 0 to 999, also before 1970: micros -1 gives millis -1 and 999 here.
    const qint64 extraMicros = micros - millis * 1000;
    QString text = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime)
                       .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Padded to three digits, so 7 extra microseconds after .123 read .123007.
    if (extraMicros != 0) {
        text += QStringLiteral("%1").arg(extraMicros, 3, 10, QLatin1Char('0'));
    }
    return text.toStdString();
}

} // namespace

nlohmann::ordered_json GpsSnapshot::toMap(std::chrono::system_clock::time_point now) const {
    nlohmann::ordered_json map;
    map["latitude"] = latitude;
    map["longitude"] = longitude;
    map["altitude"] = altitude;
    map["accuracy"] = accuracy;
    map["isMocked"] = isMocked;
    map["timestamp"] = localTimestamp(now);
    return map;
}

} // namespace quorvantis::notarisation
