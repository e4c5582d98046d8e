/*
 * Sends the backend options to the plugin as one channel call and rebuilds them from the reply, so
 * the caller goes on with what the plugin returned and not with what it passed in.
 */
#include "hosted/hosted_core.h"

#include "hosted/channel_call.h"

namespace quorvantis::framework {

HostedCore::HostedCore(channels::BinaryMessenger& messenger)
    : m_channel(messenger, QStringLiteral("quorvantis/firebase_core")) {}

QCoro::Task<HostedBackendOptions> HostedCore::initializeApp(HostedBackendOptions options) {
    const QCborMap arguments{{QStringLiteral("options"), options.toMap()}};
    const QCborValue reply =
        co_await ChannelCall::invoke(m_channel, QStringLiteral("initializeApp"), arguments);
    co_return HostedBackendOptions::fromMap(reply.toMap());
}

} // namespace quorvantis::framework
