/*
 * Offers named method calls in both directions over a shared messenger: invokeMethod sends a call,
 * and setMethodCallHandler answers incoming ones.
 */
#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_call.h"
#include "quorvantis/channels/method_responder.h"
#include "quorvantis/channels/method_result.h"

#include <functional>

namespace quorvantis::channels {

class MethodChannel {
public:
    using ResultCallback = std::function<void(const MethodResult&)>;
    using CallHandler = std::function<void(const MethodCall&, const MethodResponder&)>;

    MethodChannel(BinaryMessenger& messenger, QString name);

    const QString& name() const { return m_name; }
    // The callback always runs once, from the event loop.
    void invokeMethod(const QString& method, const QCborValue& arguments, ResultCallback onResult) const;
    // An empty handler removes the current one. Handlers belong to the messenger, so they stay
    // installed after this object is gone.
    void setMethodCallHandler(CallHandler handler) const;

private:
    // Not owned; the messenger must outlive the channel object.
    BinaryMessenger& m_messenger;
    QString m_name;
};

} // namespace quorvantis::channels
