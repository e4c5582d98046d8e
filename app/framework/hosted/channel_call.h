#pragma once

#include "quorvantis/channels/method_channel.h"

#include <QCborValue>
#include <qcoro/qcorotask.h>

namespace quorvantis::framework {

// One method call of a backend plugin as an awaitable step.
class ChannelCall {
public:
    // The call's value; an error reply or "not implemented" throws HostedServiceError.
    static QCoro::Task<QCborValue> invoke(const channels::MethodChannel& channel, QString method,
                                          QCborValue arguments = {});
};

} // namespace quorvantis::framework
