#pragma once

#include "core/backend_clock.h"
#include "core/database.h"

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace quorvantis::backend {

// The e-mails and SMS messages the stand-in "sent"; tests read them through the control interface.
class Outbox {
public:
    enum class Channel { email, sms };
    // Told of each message as it is sent, one at a time, on the thread of the request that sent it.
    using Listener =
        std::function<void(Channel channel, const std::string& recipient, const nlohmann::json& content)>;

    Outbox(Database& db, const BackendClock& clock);

    // Set before the server starts.
    void setListener(Listener listener);
    void send(Channel channel, const std::string& recipient, const nlohmann::json& content);
    // Oldest first: [{"to", "sentAt", "content"}].
    nlohmann::json messages(Channel channel) const;

private:
    Database& m_db;
    const BackendClock& m_clock;
    Listener m_listener;
    std::mutex m_listenerMutex;
};

} // namespace quorvantis::backend
