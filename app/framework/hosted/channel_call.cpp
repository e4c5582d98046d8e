/*
 * Awaits one plugin call and sorts its result: a success returns the value, and the other kinds
 * become a HostedServiceError, so callers handle a single failure type.
 */
#include "hosted/channel_call.h"

#include "hosted/hosted_service_error.h"
#include "platform/channel_call.h"

namespace quorvantis::framework {

QCoro::Task<QCborValue> ChannelCall::invoke(const channels::MethodChannel& channel, QString method,
                                            QCborValue arguments) {
    // Taken before the call suspends, so the message at the end does not need channel again.
    const QString channelName = channel.name();
    const channels::MethodResult result = co_await callMethod(channel, method, std::move(arguments));
    switch (result.kind) {
    case channels::MethodResult::Kind::success:
        co_return result.value;
    case channels::MethodResult::Kind::error:
        throw HostedServiceError(result.errorCode, result.errorMessage);
    case channels::MethodResult::Kind::notImplemented:
        // Falls through to the throw below, which names the channel and the method.
        break;
    }
    throw HostedServiceError(QStringLiteral("not-implemented"),
                             channelName + QStringLiteral(" does not offer ") + method + QStringLiteral("."));
}

} // namespace quorvantis::framework
