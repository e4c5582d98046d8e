#pragma once

#include "hosted/hosted_backend_options.h"
#include "quorvantis/channels/method_channel.h"

#include <qcoro/qcorotask.h>

namespace quorvantis::framework {

// The default app of the backend plugins.
class HostedCore {
public:
    explicit HostedCore(channels::BinaryMessenger& messenger);

    // The options as the plugins will use them, every base address filled in; throws HostedServiceError
    // "invalid-options" for options the plugins refuse.
    QCoro::Task<HostedBackendOptions> initializeApp(HostedBackendOptions options);

private:
    channels::MethodChannel m_channel;
};

} // namespace quorvantis::framework
