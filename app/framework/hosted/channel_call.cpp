#include "hosted/channel_call.h"

#include "hosted/hosted_service_error.h"

namespace quorvantis::framework {

void ChannelCall::Awaiter::await_suspend(std::coroutine_handle<> handle) {
    // The channel answers once, from the event loop, so the step resumes there.
    channel.invokeMethod(method, arguments, [this, handle](const channels::MethodResult& r) {
        result = r;
        handle.resume();
    });
}

QCoro::Task<QCborValue> ChannelCall::invoke(const channels::MethodChannel& channel, QString method,
                                            QCborValue arguments) {
    // A named awaiter: the compiler mishandles braced temporaries inside co_await.
    Awaiter awaiter{channel, method, std::move(arguments), {}};
    const channels::MethodResult result = co_await awaiter;
    switch (result.kind) {
    case channels::MethodResult::Kind::success:
        co_return result.value;
    case channels::MethodResult::Kind::error:
        throw HostedServiceError(result.errorCode, result.errorMessage);
    case channels::MethodResult::Kind::notImplemented:
        break;
    }
    throw HostedServiceError(QStringLiteral("not-implemented"), channel.name() +
                                                                    QStringLiteral(" does not offer ") +
                                                                    method + QStringLiteral("."));
}

} // namespace quorvantis::framework
