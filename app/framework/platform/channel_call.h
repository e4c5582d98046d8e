#pragma once

#include "quorvantis/channels/method_channel.h"

#include <QCoroTask>

namespace quorvantis::framework {

// Calls a plugin method and waits for its answer without blocking the event loop.
QCoro::Task<channels::MethodResult> callMethod(channels::MethodChannel channel, QString method,
                                               QCborValue arguments = QCborValue(nullptr));

// The same for an answer that must be a bool: any other answer is a PlatformException ("bad_reply"), so a
// yes of another kind never passes as one.
QCoro::Task<bool> callMethodBool(channels::MethodChannel channel, QString method,
                                 QCborValue arguments = QCborValue(nullptr));

// The same, for callers that want the value: an error or "not implemented" becomes a PlatformException.
QCoro::Task<QCborValue> callMethodValue(channels::MethodChannel channel, QString method,
                                        QCborValue arguments = QCborValue(nullptr));

} // namespace quorvantis::framework
