/*
 * Bridges the callback style of plugin channels to coroutines. callMethod() gives the raw result,
 * callMethodValue() builds on it and turns failures into exceptions, and callMethodBool() builds
 * on that and checks the kind of the value.
 */
#include "platform/channel_call.h"

#include "platform/platform_exception.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <memory>

namespace quorvantis::framework {

QCoro::Task<channels::MethodResult> callMethod(channels::MethodChannel channel, QString method,
                                               QCborValue arguments) {
    // Shared with the callback, so the promise lives for as long as either side needs it.
    auto promise = std::make_shared<QPromise<channels::MethodResult>>();
    QFuture<channels::MethodResult> answer = promise->future();
    promise->start();
    channel.invokeMethod(method, arguments, [promise](const channels::MethodResult& result) {
        // The result must be added before finish(), which is what lets the waiting coroutine
        // resume.
        promise->addResult(result);
        promise->finish();
    });
    co_return co_await answer;
}

QCoro::Task<QCborValue> callMethodValue(channels::MethodChannel channel, QString method,
                                        QCborValue arguments) {
    // Read before the channel is moved away below, since the error text still needs it.
    const QString channelName = channel.name();
    const channels::MethodResult result =
        co_await callMethod(std::move(channel), method, std::move(arguments));
    switch (result.kind) {
    case channels::MethodResult::Kind::success:
        co_return result.value;
    case channels::MethodResult::Kind::error:
        throw PlatformException(result.errorCode, result.errorMessage);
    // Leaves the switch for the throw after it, which names the method and channel.
    case channels::MethodResult::Kind::notImplemented:
        break;
    }
    throw PlatformException(
        QStringLiteral("not_implemented"),
        QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channelName));
}

QCoro::Task<bool> callMethodBool(channels::MethodChannel channel, QString method, QCborValue arguments) {
    const QString channelName = channel.name();
    const QCborValue value = co_await callMethodValue(std::move(channel), method, std::move(arguments));
    // toBool() would turn a value of another kind into false, hiding a broken answer behind a
    // plain no.
    if (!value.isBool()) {
        throw PlatformException(QStringLiteral("bad_reply"),
                                QStringLiteral("%1 answered %2 without a bool.").arg(channelName, method));
    }
    co_return value.toBool();
}

} // namespace quorvantis::framework
