/*
 * Converts calls, replies and plain values to and from CBOR, passing both directions through the
 * same check of value kinds and nesting depth. Envelopes are built on encodeValue and decodeValue,
 * which throw CodecError; decodeReply catches it and returns an error result instead.
 */
#include "quorvantis/channels/standard_codec.h"

#include "quorvantis/channels/codec_error.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>

namespace quorvantis::channels {

namespace {

constexpr int kMaxDepth = 64;

void checkKinds(const QCborValue& value, int depth) {
    // The outermost value has depth 0 and depth 64 is still accepted. A number inside 64 nested
    // arrays passes, while inside 65 it is at depth 65 and throws.
    if (depth > kMaxDepth) {
        throw CodecError("message nested too deeply");
    }
    switch (value.type()) {
    case QCborValue::Null:
    case QCborValue::False:
    case QCborValue::True:
    case QCborValue::Integer:
    case QCborValue::Double:
    case QCborValue::String:
    case QCborValue::ByteArray:
        return;
    case QCborValue::Array:
        for (const auto& item : value.toArray()) {
            checkKinds(item, depth + 1);
        }
        return;
    case QCborValue::Map:
        for (auto it = value.toMap().constBegin(); it != value.toMap().constEnd(); ++it) {
            // Map keys are checked like values, so a key may be of any carried kind, even a list.
            checkKinds(it.key(), depth + 1);
            checkKinds(it.value(), depth + 1);
        }
        return;
    default:
        // Undefined values end up here too, which is why the envelope encoders replace them
        // through orNull first.
        throw CodecError("value kind not carried by the standard codec");
    }
}

// An absent value (an argument or result left out) travels as null.
QCborValue orNull(const QCborValue& value) {
    return value.isUndefined() ? QCborValue(nullptr) : value;
}

} // namespace

QByteArray StandardCodec::encodeValue(const QCborValue& value) {
    checkKinds(value, 0);
    return value.toCbor();
}

QCborValue StandardCodec::decodeValue(QByteArrayView bytes) {
    const QByteArray data = bytes.toByteArray();
    QCborStreamReader reader(data);
    QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError) {
        throw CodecError("malformed message: " + reader.lastError().toString().toStdString());
    }
    // fromCbor reads a single item and stops. For the bytes 01 02 it yields 1 at offset 1 of 2,
    // and the leftover byte makes the message malformed.
    if (reader.currentOffset() != data.size()) {
        throw CodecError("malformed message: trailing bytes");
    }
    checkKinds(value, 0);
    return value;
}

QByteArray StandardCodec::encodeMethodCall(const MethodCall& call) {
    QCborMap map;
    map.insert(QStringLiteral("method"), call.method);
    map.insert(QStringLiteral("args"), orNull(call.arguments));
    return encodeValue(map);
}

MethodCall StandardCodec::decodeMethodCall(QByteArrayView bytes) {
    const QCborValue value = decodeValue(bytes);
    // toMap gives an empty map for a value that is not one, so this lookup is harmless before the
    // check below.
    const QCborValue method = value.toMap().value(QStringLiteral("method"));
    if (!value.isMap() || !method.isString()) {
        throw CodecError("malformed method call");
    }
    // A call without "args" is accepted and gets an undefined argument; other keys are ignored.
    return MethodCall{method.toString(), value.toMap().value(QStringLiteral("args"))};
}

QByteArray StandardCodec::encodeSuccess(const QCborValue& value) {
    // The one-element list keeps a null result apart from "not implemented": null becomes the two
    // bytes 81 F6, not an empty reply. The wrapping also uses up one level of the allowed depth.
    return encodeValue(QCborArray{orNull(value)});
}

QByteArray StandardCodec::encodeError(const QString& code, const QString& message,
                                      const QCborValue& details) {
    return encodeValue(QCborArray{code, message, orNull(details)});
}

MethodResult StandardCodec::decodeReply(QByteArrayView bytes) {
    if (bytes.isEmpty()) {
        return MethodResult::notImplemented();
    }
    QString problem = QStringLiteral("not a reply envelope");
    try {
        const QCborArray envelope = decodeValue(bytes).toArray();
        // The length tells the outcomes apart. A value that is not a list converts to an empty
        // one, so it fails both tests, as a list of two does, and ends as "malformed_reply".
        if (envelope.size() == 1) {
            return MethodResult::success(envelope.at(0));
        }
        if (envelope.size() == 3 && envelope.at(0).isString() && envelope.at(1).isString()) {
            return MethodResult::error(envelope.at(0).toString(), envelope.at(1).toString(), envelope.at(2));
        }
    } catch (const CodecError& error) {
        problem = QString::fromStdString(error.what());
    }
    return MethodResult::error(QStringLiteral("malformed_reply"),
                               QStringLiteral("The reply could not be decoded: ") + problem);
}

} // namespace quorvantis::channels
