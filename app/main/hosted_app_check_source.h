#pragma once

#include "hosted/app_check_client.h"
#include "shell/backend/app_check_token_source.h"

namespace quorvantis::app {

// App Check as the backend helpers see it, over the App Check plugin's client.
class HostedAppCheckSource : public shell::AppCheckTokenSource {
public:
    explicit HostedAppCheckSource(framework::AppCheckClient& client)
        : m_client(client) {}

    QCoro::Task<> activate() override { co_await m_client.activate(); }
    QCoro::Task<std::optional<QString>> token(bool forceRefresh) override {
        const QString token = co_await m_client.getToken(forceRefresh);
        co_return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
    }

private:
    framework::AppCheckClient& m_client;
};

} // namespace quorvantis::app
