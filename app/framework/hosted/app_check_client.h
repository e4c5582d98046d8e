#pragma once

#include "hosted/hosted_backend_options.h"
#include "quorvantis/channels/method_channel.h"

#include <qcoro/qcorotask.h>

namespace quorvantis::framework {

// App Check through its plugin: activated once, then a token on demand.
class AppCheckClient {
public:
    AppCheckClient(channels::BinaryMessenger& messenger, HostedBackendOptions options);

    // The provider settings name what each platform's attestation would use; this platform exchanges the
    // debug secret (one is made for the run when none is given).
    QCoro::Task<> activate(const QString& debugToken = {});
    QCoro::Task<QString> getToken(bool forceRefresh = false);

private:
    channels::MethodChannel m_channel;
    HostedBackendOptions m_options;
};

} // namespace quorvantis::framework
