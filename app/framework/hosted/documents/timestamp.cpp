/*
 * Converts timestamps between Qt date-times, seconds with nanoseconds, and the CBOR form used in
 * documents.
 */
#include "hosted/documents/timestamp.h"

#include <QCborArray>
#include <QCborMap>

namespace quorvantis::framework::documents {

namespace {

constexpr qint64 kTimestampKey = 0;

} // namespace

Timestamp Timestamp::fromDateTime(const QDateTime& time) {
    const qint64 ms = time.toMSecsSinceEpoch();
    // Rounds down, also before the epoch, so the nanoseconds never go negative: -1500 ms gives
    // -((1500 + 999) / 1000) = -2 seconds, and the remaining 500 ms become 500,000,000 ns.
    const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return {seconds, (ms - seconds * 1000) * 1'000'000};
}

std::optional<Timestamp> Timestamp::fromValue(const QCborValue& value) {
    const QCborMap map = value.toMap();
    // toMap gives an empty map for other types. The exact size and the integer key keep an
    // ordinary document map from being taken for a timestamp.
    if (!value.isMap() || map.size() != 1 || !map.contains(kTimestampKey)) {
        return std::nullopt;
    }
    const QCborArray pair = map.value(kTimestampKey).toArray();
    if (pair.size() != 2 || !pair.at(0).isInteger() || !pair.at(1).isInteger() ||
        pair.at(1).toInteger() < 0 || pair.at(1).toInteger() > 999'999'999) {
        return std::nullopt;
    }
    return Timestamp{pair.at(0).toInteger(), pair.at(1).toInteger()};
}

QCborValue Timestamp::toValue() const {
    QCborMap map;
    map.insert(kTimestampKey, QCborArray{seconds, nanoseconds});
    return map;
}

QDateTime Timestamp::toDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(), Qt::UTC);
}

} // namespace quorvantis::framework::documents
