#pragma once

#include "quorvantis/channels/method_channel.h"

#include <QCborValue>
#include <coroutine>
#include <qcoro/qcorotask.h>

namespace quorvantis::framework {

// One method call over a channel as an awaitable step.
class ChannelCall {
public:
    // The call's value; an error reply or "not implemented" throws HostedServiceError.
    static QCoro::Task<QCborValue> invoke(const channels::MethodChannel& channel, QString method,
                                          QCborValue arguments = {});

private:
    struct Awaiter {
        const channels::MethodChannel& channel;
        QString method;
        QCborValue arguments;
        channels::MethodResult result;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle);
        channels::MethodResult await_resume() { return std::move(result); }
    };
};

} // namespace quorvantis::framework
