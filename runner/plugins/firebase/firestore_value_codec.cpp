/*
 * Converts document values recursively between REST objects, which name their kind in a single
 * key, and CBOR values. The public entry points only choose the starting depth; fromRestAt and
 * toRestAt do the work and call themselves for array items and map entries. Kinds without a CBOR
 * counterpart are wrapped by typed on the way in, recognised by typedKeyOf on the way out and
 * unpacked by typedToRest. Input that fits no branch ends in refuseArgument, so a conversion
 * yields a whole value or throws. The root is the only state, used to shorten and restore
 * references.
 */
#include "firestore_value_codec.h"

#include "firestore_path.h"
#include "hosted_error.h"
#include "rest_timestamp.h"

#include <QCborArray>
#include <QJsonArray>
#include <cmath>
#include <limits>

namespace quorvantis::runner::firebase {

namespace {

// Bounds the recursion. Depth 20 still passes and 21 is refused, so twenty arrays may wrap a
// scalar given to fromRest, but nineteen in a document field, which starts at depth 1.
constexpr int kMaxDepth = 20;

qint64 integerOf(const QJsonValue& value) {
    if (value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        // toLongLong accepts a leading plus, so "+5" would pass as 5 without the second test.
        if (ok && !value.toString().startsWith(QLatin1Char('+'))) {
            return number;
        }
    } else if (value.isDouble()) {
        const double number = value.toDouble();
        // Beyond this bound a double can no longer tell neighbouring integers apart, so larger
        // values are accepted only as text.
        if (std::trunc(number) == number && std::abs(number) < 9007199254740992.0) {
            return static_cast<qint64>(number);
        }
    }
    HostedError::refuseArgument(QStringLiteral("Malformed integerValue."));
}

// A body that is neither number nor text becomes an empty string through toString, matches no
// special name and is refused.
double doubleOf(const QJsonValue& value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    const QString text = value.toString();
    if (text == QLatin1String("NaN")) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (text == QLatin1String("Infinity")) {
        return std::numeric_limits<double>::infinity();
    }
    if (text == QLatin1String("-Infinity")) {
        return -std::numeric_limits<double>::infinity();
    }
    // How RestJson hands over a -0, which a JSON value cannot hold as a number.
    if (text == QLatin1String("-0")) {
        return -0.0;
    }
    HostedError::refuseArgument(QStringLiteral("Malformed doubleValue."));
}

// Inverse of doubleOf: JSON numbers cannot express NaN or the infinities, so those travel as
// texts.
QJsonValue restDouble(double number) {
    if (std::isnan(number)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(number)) {
        return number > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    // -0.0 compares equal to 0, so only the sign bit tells the two zeros apart.
    if (number == 0 && std::signbit(number)) {
        return QStringLiteral("-0");
    }
    return number;
}

QCborValue typed(FirestoreValueCodec::TypedKey key, const QCborValue& body) {
    QCborMap map;
    map.insert(qint64(key), body);
    return map;
}

} // namespace

FirestoreValueCodec::FirestoreValueCodec(QString root)
    : m_root(std::move(root)) {}

// Does not check that the key is a known kind: {7: x} gives 7 and is refused later in typedToRest.
// {-3: x} gives -3, which toRestAt treats as an ordinary map and refuses for its non-text key.
qint64 FirestoreValueCodec::typedKeyOf(const QCborValue& value) {
    if (!value.isMap() || value.toMap().size() != 1) {
        return -1;
    }
    const QCborValue key = value.toMap().constBegin().key();
    return key.isInteger() ? key.toInteger() : -1;
}

QCborValue FirestoreValueCodec::fromRest(const QJsonObject& value) const {
    return fromRestAt(value, 0);
}

QCborMap FirestoreValueCodec::fieldsFromRest(const QJsonObject& fields) const {
    QCborMap map;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Starts at 1 because the field map itself stands for depth 0, just as the entries of a
        // top-level mapValue do.
        map.insert(it.key(), fromRestAt(it.value().toObject(), 1));
    }
    return map;
}

QCborValue FirestoreValueCodec::fromRestAt(const QJsonObject& value, int depth) const {
    if (depth > kMaxDepth) {
        HostedError::refuseArgument(QStringLiteral("Value nested too deeply."));
    }
    // Also catches list items and fields that are not objects, since toObject turns those into an
    // empty object.
    if (value.size() != 1) {
        HostedError::refuseArgument(QStringLiteral("A value has exactly one kind."));
    }
    const QString kind = value.begin().key();
    const QJsonValue body = value.begin().value();
    if (kind == QLatin1String("nullValue")) {
        return QCborValue(nullptr);
    }
    // Where a kind also tests its body's type, a mismatch such as a booleanValue holding "yes"
    // falls through to the final refusal.
    if (kind == QLatin1String("booleanValue") && body.isBool()) {
        return body.toBool();
    }
    if (kind == QLatin1String("integerValue")) {
        return integerOf(body);
    }
    if (kind == QLatin1String("doubleValue")) {
        return doubleOf(body);
    }
    if (kind == QLatin1String("stringValue") && body.isString()) {
        return body.toString();
    }
    if (kind == QLatin1String("bytesValue") && body.isString()) {
        // Without the abort option Qt skips invalid characters and would return altered bytes
        // instead of failing.
        const auto decoded = QByteArray::fromBase64Encoding(body.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) {
            return *decoded;
        }
        HostedError::refuseArgument(QStringLiteral("Malformed bytesValue."));
    }
    if (kind == QLatin1String("timestampValue")) {
        const auto stamp = RestTimestamp::parse(body.toString());
        if (!stamp) {
            HostedError::refuseArgument(QStringLiteral("Malformed timestampValue."));
        }
        return typed(Timestamp, QCborArray{stamp->seconds, stamp->nanos});
    }
    if (kind == QLatin1String("referenceValue")) {
        const QString name = body.toString();
        // The slash is part of the match, so a name that merely continues the root's last word, as
        // in "documentsX/a/b", is refused.
        if (!name.startsWith(m_root + QLatin1Char('/'))) {
            HostedError::refuseArgument(QStringLiteral("A referenceValue outside this database."));
        }
        const QString relative = name.mid(m_root.size() + 1);
        // Called only for its exception: "users/u1" passes, while "users" has an odd number of ids
        // and throws.
        FirestorePath::documentSegments(relative);
        return typed(Reference, relative);
    }
    if (kind == QLatin1String("geoPointValue") && body.isObject()) {
        const QJsonObject point = body.toObject();
        return typed(GeoPoint, QCborArray{point.value(QStringLiteral("latitude")).toDouble(),
                                          point.value(QStringLiteral("longitude")).toDouble()});
    }
    if (kind == QLatin1String("arrayValue") && body.isObject()) {
        QCborArray items;
        // An arrayValue without "values" gives an empty array, and a mapValue without "fields"
        // likewise an empty map.
        for (const QJsonValue& item : body.toObject().value(QStringLiteral("values")).toArray()) {
            items.append(fromRestAt(item.toObject(), depth + 1));
        }
        return items;
    }
    if (kind == QLatin1String("mapValue") && body.isObject()) {
        QCborMap map;
        const QJsonObject fields = body.toObject().value(QStringLiteral("fields")).toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            map.insert(it.key(), fromRestAt(it.value().toObject(), depth + 1));
        }
        return map;
    }
    HostedError::refuseArgument(QStringLiteral("Unsupported value kind ") + kind + QStringLiteral("."));
}

QJsonObject FirestoreValueCodec::toRest(const QCborValue& value) const {
    return toRestAt(value, 0);
}

QJsonObject FirestoreValueCodec::fieldsToRest(const QCborMap& fields) const {
    QJsonObject rest;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        if (!it.key().isString()) {
            HostedError::refuseArgument(QStringLiteral("Field names are texts."));
        }
        rest.insert(it.key().toString(), toRestAt(it.value(), 1));
    }
    return rest;
}

QJsonObject FirestoreValueCodec::toRestAt(const QCborValue& value, int depth) const {
    if (depth > kMaxDepth) {
        HostedError::refuseArgument(QStringLiteral("Value nested too deeply."));
    }
    switch (value.type()) {
    case QCborValue::Null:
        return {{QStringLiteral("nullValue"), QJsonValue::Null}};
    case QCborValue::False:
    case QCborValue::True:
        return {{QStringLiteral("booleanValue"), value.toBool()}};
    case QCborValue::Integer:
        // Written as text because a JSON number read as a double would turn 9007199254740993 into
        // 9007199254740992.
        return {{QStringLiteral("integerValue"), QString::number(value.toInteger())}};
    case QCborValue::Double:
        return {{QStringLiteral("doubleValue"), restDouble(value.toDouble())}};
    case QCborValue::String:
        return {{QStringLiteral("stringValue"), value.toString()}};
    case QCborValue::ByteArray:
        return {{QStringLiteral("bytesValue"), QString::fromLatin1(value.toByteArray().toBase64())}};
    case QCborValue::Array: {
        QJsonArray items;
        for (const QCborValue& item : value.toArray()) {
            items.append(toRestAt(item, depth + 1));
        }
        return {{QStringLiteral("arrayValue"), QJsonObject{{QStringLiteral("values"), items}}}};
    }
    case QCborValue::Map: {
        // Must come before the loop, which would refuse the integer key of a typed value.
        if (typedKeyOf(value) >= 0) {
            return typedToRest(value.toMap());
        }
        QJsonObject fields;
        const QCborMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (!it.key().isString()) {
                HostedError::refuseArgument(QStringLiteral("Map keys are texts."));
            }
            fields.insert(it.key().toString(), toRestAt(it.value(), depth + 1));
        }
        return {{QStringLiteral("mapValue"), QJsonObject{{QStringLiteral("fields"), fields}}}};
    }
    // Undefined, other simple values and tagged kinds such as CBOR dates or URLs end here.
    default:
        HostedError::refuseArgument(QStringLiteral("A value kind documents cannot hold."));
    }
}

// Needs a map with exactly one entry and an integer key, which typedKeyOf has established. A body
// of the wrong shape passes its branch by and reaches the last refusal.
QJsonObject FirestoreValueCodec::typedToRest(const QCborMap& map) const {
    const qint64 key = map.constBegin().key().toInteger();
    const QCborValue body = map.constBegin().value();
    const QCborArray pair = body.toArray();
    if (key == Timestamp && pair.size() == 2 && pair.at(0).isInteger() && pair.at(1).isInteger()) {
        const RestTimestamp stamp{pair.at(0).toInteger(), pair.at(1).toInteger()};
        // Formatting and parsing must give back the same stamp, so seconds the text form cannot
        // express are refused rather than changed.
        if (stamp.nanos >= 0 && stamp.nanos <= 999'999'999 && RestTimestamp::parse(stamp.format()) == stamp) {
            return {{QStringLiteral("timestampValue"), stamp.format()}};
        }
    }
    if (key == Reference && body.isString()) {
        FirestorePath::documentSegments(body.toString());
        return {{QStringLiteral("referenceValue"), m_root + QLatin1Char('/') + body.toString()}};
    }
    // Both coordinates must be CBOR doubles; [48, 11.5] with an integer 48 is refused.
    if (key == GeoPoint && pair.size() == 2 && pair.at(0).isDouble() && pair.at(1).isDouble()) {
        return {{QStringLiteral("geoPointValue"),
                 QJsonObject{{QStringLiteral("latitude"), pair.at(0).toDouble()},
                             {QStringLiteral("longitude"), pair.at(1).toDouble()}}}};
    }
    // Sentinels get their own message at whatever depth they occur, so code that prepares write
    // data has to take them out before converting.
    if (key == ServerTimestamp || key == Increment) {
        HostedError::refuseArgument(
            QStringLiteral("Server time and increments are allowed only as field values of written data."));
    }
    HostedError::refuseArgument(QStringLiteral("Malformed typed value."));
}

} // namespace quorvantis::runner::firebase
