/*
 * Turns the App Check steps into calls on one plugin channel, each awaited through
 * ChannelCall::invoke, so an error reply reaches the caller as a HostedServiceError. The backend
 * options travel with activate alone, which is why it has to come first; getToken sends just the
 * refresh flag.
 */
#include "hosted/app_check_client.h"

#include "hosted/channel_call.h"

namespace quorvantis::framework {

AppCheckClient::AppCheckClient(channels::BinaryMessenger& messenger, HostedBackendOptions options)
    : m_channel(messenger, QStringLiteral("quorvantis/firebase_app_check"))
    , m_options(std::move(options)) {}

QCoro::Task<> AppCheckClient::activate(const QString& debugToken) {
    const QCborMap arguments{{QStringLiteral("options"), m_options.toMap()},
                             {QStringLiteral("androidProvider"), QStringLiteral("playIntegrity")},
                             {QStringLiteral("appleProvider"), QStringLiteral("deviceCheck")},
                             {QStringLiteral("desktopProvider"), QStringLiteral("debug")},
                             {QStringLiteral("debugToken"), debugToken}};
    co_await ChannelCall::invoke(m_channel, QStringLiteral("activate"), arguments);
}

QCoro::Task<QString> AppCheckClient::getToken(bool forceRefresh) {
    const QCborMap arguments{{QStringLiteral("forceRefresh"), forceRefresh}};
    // A reply that is not text becomes an empty string here instead of an exception.
    co_return (co_await ChannelCall::invoke(m_channel, QStringLiteral("getToken"), arguments)).toString();
}

} // namespace quorvantis::framework
