#pragma once

#include "quorvantis/channels/method_call.h"
#include "quorvantis/channels/method_result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCborValue>

namespace quorvantis::channels {

// CBOR for the values that cross the channels: null, bool, integer, double, text, bytes, list and map.
// Calls are maps {"method", "args"}; replies are [value] for success, [code, message, details] for an
// error and no bytes at all for "not implemented". Anything else is a CodecError. An absent (undefined)
// argument, result or detail is sent as null.
class StandardCodec {
public:
    static QByteArray encodeValue(const QCborValue& value);
    static QCborValue decodeValue(QByteArrayView bytes);

    static QByteArray encodeMethodCall(const MethodCall& call);
    static MethodCall decodeMethodCall(QByteArrayView bytes);

    static QByteArray encodeSuccess(const QCborValue& value);
    static QByteArray encodeError(const QString& code, const QString& message, const QCborValue& details);
    // Never throws: a malformed reply becomes an error result with the code "malformed_reply".
    static MethodResult decodeReply(QByteArrayView bytes);
};

} // namespace quorvantis::channels
