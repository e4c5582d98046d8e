#include "hosted/documents/field_value.h"

#include <QCborMap>

namespace quorvantis::framework::documents {

namespace {

// The plugin's markers: maps with one integer key, which no document map can have.
constexpr qint64 kServerTimestampKey = 3;
constexpr qint64 kIncrementKey = 4;

QCborValue marker(qint64 key, const QCborValue& body) {
    QCborMap map;
    map.insert(key, body);
    return map;
}

} // namespace

QCborValue FieldValue::serverTimestamp() {
    return marker(kServerTimestampKey, QCborValue(nullptr));
}

QCborValue FieldValue::increment(qint64 by) {
    return marker(kIncrementKey, by);
}

QCborValue FieldValue::increment(double by) {
    return marker(kIncrementKey, by);
}

} // namespace quorvantis::framework::documents
