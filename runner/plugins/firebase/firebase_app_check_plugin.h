#pragma once

#include "hosted_options.h"
#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"
#include "rest_client.h"

#include <optional>

namespace quorvantis::runner::firebase {

// "quorvantis/firebase_app_check": activation, then a token on demand, exchanged with the attestation
// service and kept until shortly before it expires. A desktop has no platform attestation, so the token
// comes from the debug exchange with the installation's debug secret.
class FirebaseAppCheckPlugin {
public:
    static constexpr qint64 kRefreshMarginMs = 5 * 60 * 1000;

    explicit FirebaseAppCheckPlugin(QvMessengerRef messenger);
    ~FirebaseAppCheckPlugin();
    FirebaseAppCheckPlugin(const FirebaseAppCheckPlugin&) = delete;
    FirebaseAppCheckPlugin& operator=(const FirebaseAppCheckPlugin&) = delete;
    static void registerWith(QvPluginRegistrarRef registrar);

private:
    QCoro::Task<QCborValue> dispatch(channels::MethodCall call);
    QCoro::Task<QString> token(bool forceRefresh);

    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
    RestClient m_rest;
    std::optional<HostedOptions> m_options;
    QString m_debugToken;
    QString m_token;
    qint64 m_expiresAtMs = 0;
};

} // namespace quorvantis::runner::firebase
